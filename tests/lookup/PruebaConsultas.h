#pragma once
// Lookup tests: the demo database as the main connection, the mask file that
// start-up writes in the program folder, and the scripted operator.
#include "../common/PruebaDemoConectada.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "platform/Despacho.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PruebaConsultas : public PruebaDemoConectada {
protected:
    void SetUp() override
    {
        PruebaDemoConectada::SetUp();
        if (HasFatalFailure())
            return;
        mascaras = QDir(carpeta()).filePath(QStringLiteral("consultas.dvk"));
        // The start-up makes the driver and writes the masks, inside its own door.
        Despacho::Evento([this] {
            ModGlobal::gConsultas().gRutaMascaraConsultas = mascaras;
            ModGlobal::CrearMascarasConsultas();
        });
    }
    // A driver as start-up leaves it (masks on), settings read now, in the event that opens a
    // lookup.
    std::unique_ptr<Lib_ClsCons3> driver()
    {
        std::unique_ptr<Lib_ClsCons3> d;
        Despacho::Evento([&] { d = std::make_unique<Lib_ClsCons3>(); });
        d->gRutaMascaraConsultas = mascaras;
        d->gUsarMascarasConsultas = true;
        return d;
    }
    QString arma(Lib_ClsCons3& d, const QString& sql, QString campo = QString(), QString where = QString(),
                 const QString& opcional = QString())
    {
        bool rechazada = false;
        QString r;
        evento([&] { r = d.ArmaSentencia(sql, campo, where, opcional, rechazada); });
        return r;
    }
    // The list dialog's next showing: the handler sees it loaded.
    void alMostrarLista(std::function<int(Lib_FrmCons3&)> h)
    {
        op->registraModal(QStringLiteral("Lib_FrmCons3"),
                             [h](QDialog& d) { return h(static_cast<Lib_FrmCons3&>(d)); });
    }
    void fija(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'; "
                               "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2');")
                    .arg(clave, valor));
    }

    // One event of the storekeeper's (a key, a button, the F5 of a header box that opens the
    // lookup): its reads are held as the program's door holds them.
    template <class F>
    Despacho::Fin evento(F&& f)
    {
        return Despacho::Evento(std::forward<F>(f));
    }

    QString mascaras;
};
