#pragma once
// The storekeeper's answers to the lock's box while another program holds the embedded database
// (BloqueoEnSentencia): Cancelar, or Reintentar up to the bound, the other program letting go at the
// answer or holding on; Sí to abandoning the detail and to the collector's questions.
#include "BloqueoEnSentencia.h"

#include "data/DB_Dll.h"
#include "platform/OperadorGuionado.h"
#include "platform/VB.h"

enum class Respuesta {
    Cancelar,           // the first lock box; the other program lets go at the answer
    CancelarRetenida,   // the first lock box; the other program holds on until the action ended
    ReintentarAlTope,   // Reintentar to the bound; the other program lets go at the last box
    ReintentarLibera,   // Reintentar; the other program lets go at the answer, so the read runs
};

inline const char* Nombre(Respuesta r)
{
    switch (r) {
    case Respuesta::Cancelar: return "Cancelar";
    case Respuesta::CancelarRetenida: return "Cancelar, sigue bloqueada";
    case Respuesta::ReintentarAlTope: return "Reintentar hasta el tope";
    case Respuesta::ReintentarLibera: return "Reintentar y el otro programa libera";
    }
    return "";
}

inline const Respuesta kRespuestas[] = {Respuesta::Cancelar, Respuesta::CancelarRetenida, Respuesta::ReintentarAlTope,
                                  Respuesta::ReintentarLibera};

inline const QString kBloqueada = QStringLiteral("otro programa lo tiene bloqueado");

// Answers the lock's box as `modo` says, and Sí to abandoning the detail.
class OperadorDelBloqueo : public OperadorGuionado {
public:
    Respuesta modo = Respuesta::Cancelar;
    BloqueoEnSentencia* bloqueo = nullptr;
    int cajasDeBloqueo = 0;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (mensaje.contains(kBloqueada)) {
            ++cajasDeBloqueo;
            switch (modo) {
            case Respuesta::Cancelar:
                if (bloqueo)
                    bloqueo->libera();
                respondeMsgBox(vb::vbCancel);
                break;
            case Respuesta::CancelarRetenida:
                respondeMsgBox(vb::vbCancel);
                break;
            case Respuesta::ReintentarAlTope:
                if (bloqueo && cajasDeBloqueo >= DB_Dll::ReintentosDeBloqueo)
                    bloqueo->libera();
                respondeMsgBox(cajasDeBloqueo >= DB_Dll::ReintentosDeBloqueo ? vb::vbOK : vb::vbRetry);
                break;
            case Respuesta::ReintentarLibera:
                if (bloqueo)
                    bloqueo->libera();
                respondeMsgBox(vb::vbRetry);
                break;
            }
        } else if (mensaje.contains(QStringLiteral("¿Realmente desea abandonar la carga de datos?"))
                   || mensaje.contains(QStringLiteral("¿Desea realizar la exportación"))
                   || mensaje.contains(QStringLiteral("¿Desea realizar la importación"))) {
            respondeMsgBox(vb::vbYes);
        }
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

