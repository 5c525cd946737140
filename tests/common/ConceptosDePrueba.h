#pragma once
// Orders' concepts and what their stock rows keep of them (the first 50 characters, whatever bytes
// they take), for the tests of the save on each road.
#include <QString>
#include <vector>

struct ConceptoDePrueba {
    QString concepto;
    QString escrito;
};

struct ConceptosDePrueba {
    // 70 and 40 characters, accents among them.
    const QString mixto = QStringLiteral("Reposición de cañerías, válvulas y codos de 1/2\" para la obra de Jujuy");
    const QString cuarenta = QStringLiteral("Materiales para el depósito de Añatuya é");
    std::vector<ConceptoDePrueba> casos() const
    {
        const QString a = QStringLiteral("á");
        return {
            {cuarenta, cuarenta},
            {a.repeated(50), a.repeated(50)},
            {a.repeated(60), a.repeated(50)},
            {mixto, mixto.left(50)},
            {QString(49, QLatin1Char('x')) + QStringLiteral("é"), QString(49, QLatin1Char('x')) + QStringLiteral("é")},
            {QStringLiteral("€").repeated(20), QStringLiteral("€").repeated(20)},
        };
    }
    // The statement that gives order 000100000101X the concept `concepto`.
    static QString Pone(const QString& concepto)
    {
        return QStringLiteral("UPDATE C_MV_CPTE SET COMENTARIOS = '%1' WHERE IDCOMPROBANTE = '000100000101X'")
            .arg(QString(concepto).replace(QLatin1Char('\''), QStringLiteral("''")));
    }
};
