// DB_Dll: value literals for statements built as text, and the schema checks
// that add a missing column.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/ErrVB.h"
#include "platform/Moneda.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <functional>

using namespace db_dll_texto;

QString DB_Dll::SQLValue(const QVariant& Valor, const QString& Tipo)
{
    const bool nulo = !Valor.isValid() || Valor.isNull();
    if (Tipo == QLatin1String("@")) {
        if (nulo)
            return QStringLiteral("0");
        // The regional text with its comma turned back into a point is the
        // invariant text whenever the regional decimal is a point or a comma.
        const Moneda m = Utilidades::ACurrency(Valor);
        const QChar decimal = ConfiguracionRegional::actual().SeparadorDecimal();
        if (decimal == QLatin1Char('.') || decimal == QLatin1Char(','))
            return m.aInvariante();
        return m.aTexto().replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (nulo)
        return QStringLiteral("NULL");
    const QString texto = Utilidades::NzTexto(Valor);
    if (Tipo == QLatin1String("'")) {
        QString doblado = texto;
        doblado.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QStringLiteral("'") + doblado + QStringLiteral("'");
    }
    return texto;
}

namespace {

PasoConReintento ConDialogoDeErrores(const QString& rutina)
{
    return PasoConReintento([rutina](const ErrVB& e) {
        return ModGlobal::gDB().TratamientoErrores(e, QVariant(), rutina);
    });
}

// True when the catalogue that abre opens lists the name (trimmed, case aside)
// in its column. Opening, searching and closing are each a step of the error
// dialog.
bool EstaEnCatalogo(const std::function<AdoRecordset()>& abre, const QString& columna, const QString& nombre)
{
    bool resultado = false;
    AdoRecordset rs;
    PasoConReintento r = ConDialogoDeErrores(QStringLiteral("VerificaCampos"));
    r.Ejecuta({
        [&] { rs = abre(); },
        [&] {
            const QString buscado = Trim(nombre);
            while (!rs.EOF_()) {
                if (Trim(Utilidades::NzTexto(rs.Valor(columna))).compare(buscado, Qt::CaseInsensitive) == 0) {
                    resultado = true;
                    break;
                }
                rs.MoveNext();
            }
        },
        [&] {
            if (rs.State() != ado::adStateClosed)
                rs.Close();
        },
    });
    return resultado;
}

} // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    return EstaEnCatalogo([this] { return gCnn.OpenSchema(ado::adSchemaTables); }, QStringLiteral("TABLE_NAME"),
                          Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    if (Contiene(ModGlobal::gDB().gProveedor, QStringLiteral("ORACLE")))
        return true;
    return EstaEnCatalogo(
        [&] {
            // The embedded database has one catalogue, whatever its file is called.
            const QVariant catalogo =
                gCnn.Dialecto() == ado::Dialecto::Sqlite ? QVariant() : QVariant(gDBName);
            return gCnn.OpenSchema(ado::adSchemaColumns, {catalogo, QVariant(), Tabla, QVariant()});
        },
        QStringLiteral("COLUMN_NAME"), Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault)
{
    QString sql;
    PasoConReintento r = ConDialogoDeErrores(QStringLiteral("errAddField"));
    r.Ejecuta({
        [&] {
            sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + QStringLiteral(" ")
                + Tipo + (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
            if (ValorDefault.isValid())
                sql += QStringLiteral(" CONSTRAINT DF_") + Trim(Tabla) + QStringLiteral("_") + Trim(Campo)
                    + QStringLiteral(" DEFAULT (") + ValorDefault.toString() + QStringLiteral(")");
        },
        [&] {
            long long filas = 0;
            EjecutaConsultaSQL(sql, filas, nullptr);
        },
    });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const QVariant& ValorDefault)
{
    if (ExisteTablaDB(Tabla)) {
        if (!ExisteCampoDB(Tabla, Campo) && Agregar)
            AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    }
    return true;
}
