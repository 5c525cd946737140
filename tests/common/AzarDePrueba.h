#pragma once
// The random source of a randomized test: its seed printed, VELMORA_SEMILLA
// replays it, and the number of cases read from the test's own variable.
#include <QString>
#include <QtGlobal>

#include <iostream>
#include <random>

class AzarDePrueba {
public:
    AzarDePrueba(const char* variableCasos, int casosPorDefecto)
        : casos(qEnvironmentVariableIsSet(variableCasos) ? qEnvironmentVariableIntValue(variableCasos)
                                                         : casosPorDefecto),
          semilla(qEnvironmentVariableIsSet("VELMORA_SEMILLA") ? qEnvironmentVariable("VELMORA_SEMILLA").toULongLong()
                                                               : std::random_device{}()),
          mAzar(semilla)
    {
        std::cout << "  semilla " << semilla << " (VELMORA_SEMILLA), " << casos << " casos\n";
    }
    // A number from desde to hasta, both included.
    int entre(int desde, int hasta) { return int(std::uniform_int_distribution<int>(desde, hasta)(mAzar)); }
    std::mt19937_64& motor() { return mAzar; }

    const int casos;
    const quint64 semilla;

private:
    std::mt19937_64 mAzar;
};
