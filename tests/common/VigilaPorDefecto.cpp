// Compiled into each test binary: whether its tests run with every read outside an event's door
// failing the test (LecturasVigiladas.h). CMake says it per binary.
#ifndef VELMORA_VIGILA_LECTURAS_POR_DEFECTO
#define VELMORA_VIGILA_LECTURAS_POR_DEFECTO 1
#endif

bool VigilaLecturasPorDefecto()
{
    return VELMORA_VIGILA_LECTURAS_POR_DEFECTO != 0;
}
