#pragma once
// A window (or dialog) fixture whose storekeeper answers the lock's box (RespuestaAlBloqueo.h, or an operator
// of the test's own): installed before each test, put back after it, and again by `reabre` for
// each case of a table that needs a fresh window.
#include "RespuestaAlBloqueo.h"

#include "platform/Operador.h"

#include <QStringList>

#include <memory>

template <class Base, class Op = OperadorDelBloqueo>
class PruebaConBloqueo : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        auto propio = std::make_unique<Op>();
        alm = propio.get();
        this->op = alm;
        mAnterior = Operador::instala(std::move(propio));
    }
    void TearDown() override
    {
        if constexpr (requires { this->ventana.reset(); })
            this->ventana.reset();
        if (mAnterior)
            Operador::instala(std::move(mAnterior));
        alm = nullptr;
        Base::TearDown();
    }
    // A fresh window and operator for the next case; the program's end count starts again.
    void reabre()
    {
        TearDown();
        SetUp();
        if constexpr (requires { this->finales = 0; })
            this->finales = 0;
    }
    // Every box shown, with its title, for a failure's message.
    QString cajas() const
    {
        QStringList r;
        for (const auto& l : this->op->llamadasDe(OperadorGuionado::Tipo::MsgBox))
            r << l.titulo + QStringLiteral(": ") + l.texto.left(120);
        return r.join(QStringLiteral(" / "));
    }

    Op* alm = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
};
