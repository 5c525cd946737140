#pragma once
// The one read-only statement the voucher search lists: by kind, by the
// pending-only and transport modes, with the caller's condition, the two
// search boxes and four settings. Reads nothing but the settings and, for
// pending quotations with a validity, the server's date.
#include <QDateTime>
#include <QString>
#include <functional>

struct AjustesConsultaCptes {
    // A missing key reads as one blank, as ModGlobal::Cfg answers.
    std::function<QString(const QString&)> Cfg;
    std::function<QDateTime()> FechaServidor;

    // The program's own: ModGlobal::Cfg and ModGlobal::FechaServidor.
    static AjustesConsultaCptes DelPrograma();
};

// Placeholders the search boxes show; a box still showing one searches nothing.
inline const QString TextoBuscarNombre = QStringLiteral("Buscar por nombre...");
inline const QString TextoBuscarNumero = QStringLiteral("Buscar por Numero...");

// filtro comes back without its leading WHERE for the kinds whose callers
// may write one (OC, FP and the transport list).
QString ArmarConsultaCptes(const QString& TC, bool mPendientes, bool mTransporte, QString& filtro,
                           const QString& Nombre, const QString& Numero,
                           const AjustesConsultaCptes& ajustes = AjustesConsultaCptes::DelPrograma());

// The LIKE condition of the search boxes (" AND NOMBRE LIKE '%…%'"), empty when neither counts.
QString FiltroBusqueda(const QString& Nombre, const QString& Numero);
// filtro without a leading WHERE keyword (blanks around it dropped).
QString SinWhereInicial(const QString& filtro);
