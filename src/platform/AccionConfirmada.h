#pragma once
// While one lives, the action's writes are already committed: what it still reads only follows
// them (a report shown, a question asked, the window put back). A failed read there leaves
// nothing undone of what is stored, so its box (the lock's, or the error box) says what is stored
// and what could not be done, never that nothing was lost or that the operation is left undone.
// The innermost one speaks.
#include <QString>

#include <utility>

class AccionConfirmada {
public:
    // `hecho`: what is stored ("El Informe de Recepción … quedó grabado."); `tarea`: what a failed
    // read leaves undone, worded to follow "sin" and "no se pudo" ("mostrar su reporte");
    // `despues`: how to do it later and what the window does next.
    // `bloqueoDicho`: an earlier step's lock box already said what this one leaves undone while the
    // database stays held: meeting the lock again, it ends without another box.
    AccionConfirmada(QString hecho, QString tarea, QString despues, bool bloqueoDicho = false)
        : mHecho(std::move(hecho)), mTarea(std::move(tarea)), mDespues(std::move(despues)),
          mBloqueoDicho(bloqueoDicho), mAnterior(sActual)
    {
        sActual = this;
    }
    ~AccionConfirmada() { sActual = mAnterior; }
    AccionConfirmada(const AccionConfirmada&) = delete;
    AccionConfirmada& operator=(const AccionConfirmada&) = delete;

    static const AccionConfirmada* actual() { return sActual; }
    bool BloqueoDicho() const { return mBloqueoDicho; }

    // The lock's box, after the database's name: Reintentar and Cancelar offered, or the bound
    // (`veces` boxes) reached.
    QString TextoBloqueo(int veces, bool ultima) const
    {
        const QString accion = ultima ? QStringLiteral("Sigue bloqueada después de %1 intentos: no se pudo %2.")
                                            .arg(veces)
                                            .arg(mTarea)
                                      : QStringLiteral("Elija Reintentar cuando el otro programa la libere, o "
                                                       "Cancelar para seguir sin %1.")
                                            .arg(mTarea);
        return Parrafo(accion);
    }
    // What an error box adds below the error.
    QString TextoError() const
    {
        return QStringLiteral("\r\n\r\n")
            + Parrafo(QStringLiteral("Si falla, se sigue sin %1.").arg(mTarea));
    }

private:
    QString Parrafo(const QString& accion) const
    {
        QString texto = mHecho + QStringLiteral("\r\n") + accion;
        if (!mDespues.isEmpty())
            texto += QStringLiteral("\r\n") + mDespues;
        return texto;
    }

    QString mHecho;
    QString mTarea;
    QString mDespues;
    bool mBloqueoDicho = false;
    const AccionConfirmada* mAnterior;
    static inline thread_local const AccionConfirmada* sActual = nullptr;
};
