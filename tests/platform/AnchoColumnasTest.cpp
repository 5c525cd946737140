// Column widths on screen: never below the texts, the spare to the wide columns.
#include "platform/AnchoColumnas.h"

#include <gtest/gtest.h>

TEST(AnchoColumnas, CasosDeReparto)
{
    // One case bundles the designed widths, the widths the texts need, the width available, the
    // indexes of columns named as wide, and the widths expected.
    struct Caso {
        const char* que;
        std::vector<int> disenados, necesarios;
        int disponible;
        std::vector<int> anchas, esperado;
    } casos[] = {
        {"el texto ensancha su columna", {40, 200, 30}, {70, 0, 10}, 0, {}, {70, 200, 30}},
        {"una columna oculta sigue oculta", {40, 0, 30}, {70, 90, 50}, 0, {}, {70, 0, 50}},
        {"lo que sobra va a la más ancha", {40, 200, 30}, {0, 0, 0}, 400, {}, {40, 330, 30}},
        {"lo que sobra se cuenta después de ensanchar", {40, 200, 30}, {100, 0, 0}, 400, {}, {100, 270, 30}},
        {"sin una más ancha que las demás nada se reparte", {64, 64, 60}, {0, 0, 0}, 500, {}, {64, 64, 60}},
        {"las anchas nombradas, en proporción", {100, 300, 50}, {0, 0, 0}, 550, {0, 1}, {125, 375, 50}},
        {"sin lugar de sobra nada se reparte", {40, 200, 30}, {0, 0, 0}, 100, {}, {40, 200, 30}},
        {"una ancha oculta no recibe nada", {40, 0, 30}, {0, 0, 0}, 170, {1}, {40, 0, 30}},
    };
    // Worked example for "lo que sobra va a la más ancha": 40+200+30 is 270, so 130 is spare out
    // of 400, and it all goes to the 200 column, giving 330. With columns 0 and 1 named, 100 spare
    // from 550 is split 1:3, giving 125 and 375.
    for (const Caso& c : casos)
        EXPECT_EQ(AnchoColumnas::Calcula(c.disenados, c.necesarios, c.disponible, c.anchas), c.esperado) << c.que;
}
