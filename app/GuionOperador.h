#pragma once
// Unattended runs of the program (its exit-road tests): when VELMORA_GUION_OPERADOR
// is set, the operator's answers come from it instead of a person. Unset (every run
// a storekeeper makes), nothing of this is installed and the program is unchanged.
//
// The variable is a list of steps separated by ",", taken in order:
//   Si, No, Aceptar, Cancelar, Reintentar  the answer to the next box that has a choice
//                                            (a box with "Aceptar" alone is answered by itself);
//                                            in a dialog of the program, the button of that name
//   Esc                                      the Escape key in the next dialog of the program
//   Espera                                   (in the window, or before the answer to the next box
//                                            that has a choice) prints "VELMORA_GUION espera" and
//                                            waits for a line on the standard input
//   Pulsa:Texto                              (in the window) clicks the window's button "Texto"
// Every box is printed on the standard output ("VELMORA_GUION caja: …"). A box or a
// dialog the list does not answer ends the program at once with GuionOperador::SinRespuesta.
class QWidget;

namespace GuionOperador {

inline constexpr int SinRespuesta = 86;

// Installs the scripted operator when the variable is set; true when it did.
bool Instala();

// Runs the window's steps ("Espera", "Pulsa:…") once its event loop is running.
void AlMostrarVentana(QWidget& ventana);

} // namespace GuionOperador
