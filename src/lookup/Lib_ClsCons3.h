#pragma once
// The lookup driver (one instance, ModGlobal::gConsultas): given a table or
// view name, or a complete statement, it works out the statement to list,
// shows the list dialog (or the tree dialog when asked) and keeps the value the
// operator chose. It also offers option lists and a lookup over a text file.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Lib_ClsCons3
{
public:
    Lib_ClsCons3();
    ~Lib_ClsCons3();

    // Text colours of article rows by stock state, and "SI" to paint them.
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    // Not read by the lookups (the extra fields travel in ConsultaSearch's argument).
    QStringList CmpsDevueltos;
    // After a lookup: the ticked rows' values or the extra fields of the chosen row.
    QStringList Valores;
    QStringList Cantidades;
    // The next lookup shows check boxes; every lookup resets it.
    bool Checks = false;
    // The chosen value; the empty text when the operator cancelled.
    QVariant ValorDevuelto;
    // Connection text the lookup dialog uses for its own queries.
    QString gConnString;
    // Full path of the mask file "consultas.dvk".
    QString gRutaMascaraConsultas;
    // A bare table or view name takes its columns and filter from the mask file.
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    // The column whose value is returned; every lookup empties it.
    QString CampoDevuelto;

    // Check list of options (first character "1" = ticked); the ticked texts come back in Valores.
    QString CheckOpciones(const QString& Titulo, const QStringList& CmpsDevueltos, const QVariantList& Opc);
    // Single-choice menu; the chosen option, "" when cancelled.
    QString MenuOpciones(const QString& Titulo, const QVariantList& Opc);
    // Pick list of a text file's lines; "" when cancelled or when the file does not exist.
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = QString());

    // The lookup. CmpsDevueltos (may be null) is emptied; Clave, CampoBusqueda and Where
    // come back as the driver used them.
    void ConsultaSearch(const QString& SQL, QStringList* CmpsDevueltos, QString& Clave, QString& CampoBusqueda,
                        QString& Where, QString& SentenciaOpcional, bool& TreeView, QString& ValoresDefault);

    // The statement ConsultaSearch lists (steps before any dialog). Rechazada: the mask
    // names a single column and no search column was given, or a read it needs was left at the
    // lock box of a database another program holds (the operator was told either way).
    QString ArmaSentencia(const QString& SQL, QString& CampoBusqueda, QString& Where,
                          const QString& SentenciaOpcional, bool& Rechazada);

    // The row limit of built statements (setting "TopConsArt"; 1000 when absent,
    // 0, negative or beyond a whole number's range).
    static long long LimiteFilas();
    // The filter as the driver rewrites it: "a = 1" → " (a = 1) ".
    static QString FiltroEntreParentesis(const QString& Where);

    // Connects the reception's field lookups (ConsultaCampo) to this driver.
    static void Instala();

private:
    void MuestraDialogo(const QString& sentencia, QStringList* CmpsDevueltos, const QString& Clave,
                        const QString& CampoBusqueda, bool TreeView, const QString& ValoresDefault);
    QString SentenciaAutomatica(const QString& SQL, QString& CampoBusqueda, const QString& Where,
                                const QString& SentenciaOpcional, long long n, bool& Dejada);

    bool mUsaConsultaLike = false;
};
