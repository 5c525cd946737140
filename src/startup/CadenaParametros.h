#pragma once
// The parameter string the suite's programs hand each other on the command
// line: keyed items "@Key=value;" in any order, among other text.
#include <QString>

class CadenaParametros
{
public:
    // The five characters that tell a receiving program the call comes from the suite.
    static constexpr const char* MarcaSuite = "DVSYS";

    CadenaParametros() = default;
    explicit CadenaParametros(const QString& texto) : mTexto(texto) {}

    // Reads every key the start-up knows.
    void Lee(const QString& texto);

    // The value of one key by the suite's rules: the first occurrence of the key
    // (case ignored, also inside a longer key) up to the next ";", every "="
    // removed, blanks trimmed. Without a ";" after it a key gives an empty value,
    // except "@ParametroAdicional", which takes the 19 characters that follow.
    // `hallada` tells whether the key occurs at all.
    static QString Valor(const QString& texto, const QString& clave, bool* hallada = nullptr);

    // The string in the form the suite's programs write it.
    static QString Escribe(const QString& servidor, const QString& dbName, const QString& usuario,
                           const QString& password, const QString& parametroAdicional,
                           const QString& usuarioLogeado, const QString& caja);

    QString texto() const { return mTexto; }

    QString ParametroAdicional;
    QString Menu;
    QString Server;
    QString DbName;
    QString Usuario;
    QString Password;
    QString UsuarioLogeado;
    QString Caja;

private:
    QString mTexto;
};
