#pragma once
// While one lives, a read of the data layer or of the settings that runs outside every event's
// door (`Despacho`) fails the test that made it, naming the statement: an entry point that holds
// no scope is found by the test that drives it. VELMORA_VIGILA_LECTURAS=1 keeps it on for a whole
// run (TestMain); a test that calls the data layer itself is its own entry point and opens a
// scope (`LecturasDeAccion`) or runs without it.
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

private:
    void (*mAntes)(const QString&);
};
