#pragma once
// While one lives, a read of the data layer or of the settings that runs outside every event's
// door (`Despacho`) fails the test that made it, naming the statement: an entry point that holds
// no scope is found by the test that drives it. TestMain keeps it on for every test of the run
// (VELMORA_VIGILA_LECTURAS=0 turns it off); a test that calls the data layer itself, not through
// a window's event, is its own entry point and says so (`EntradaPropia`, or
// `BaseDePrueba::esSuPropiaEntrada`).
#include "platform/Lectura.h"

#include <gtest/gtest.h>

class LecturasVigiladas {
public:
    LecturasVigiladas() : mAntes(LecturasDeAccion::sFueraDeAccion) { LecturasDeAccion::sFueraDeAccion = &Falla; }
    ~LecturasVigiladas() { LecturasDeAccion::sFueraDeAccion = mAntes; }
    LecturasVigiladas(const LecturasVigiladas&) = delete;
    LecturasVigiladas& operator=(const LecturasVigiladas&) = delete;

    static void Falla(const QString& sentencia)
    {
        ADD_FAILURE() << "una lectura fuera de todo evento: " << sentencia.toStdString();
    }

    // While one lives the test is the caller of the reads it makes (a unit test of the data
    // layer, the settings or the engine): they are not watched.
    class EntradaPropia {
    public:
        EntradaPropia() : mAntes(LecturasDeAccion::sFueraDeAccion) { LecturasDeAccion::sFueraDeAccion = nullptr; }
        ~EntradaPropia() { LecturasDeAccion::sFueraDeAccion = mAntes; }
        EntradaPropia(const EntradaPropia&) = delete;
        EntradaPropia& operator=(const EntradaPropia&) = delete;

    private:
        void (*mAntes)(const QString&);
    };

private:
    void (*mAntes)(const QString&);
};
