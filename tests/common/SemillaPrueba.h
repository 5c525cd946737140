#pragma once
// The seed and the number of cases of a randomized test: VELMORA_SEMILLA
// replays one seed, the test's own variable sets how many cases; the seed is
// printed so a failure can be replayed.
#include <QString>
#include <QtGlobal>
#include <iostream>
#include <random>

struct SemillaPrueba {
    quint64 semilla;
    int casos;

    SemillaPrueba(const char* variableCasos, int casosPorDefecto)
        : semilla(qEnvironmentVariableIsSet("VELMORA_SEMILLA") ? qEnvironmentVariable("VELMORA_SEMILLA").toULongLong()
                                                               : std::random_device{}()),
          casos(qEnvironmentVariableIsSet(variableCasos) ? qEnvironmentVariableIntValue(variableCasos)
                                                         : casosPorDefecto)
    {
        std::cout << "  semilla " << semilla << " (VELMORA_SEMILLA), " << casos << " casos (" << variableCasos << ")\n";
    }
};
