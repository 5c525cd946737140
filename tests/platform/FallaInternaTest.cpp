// A failure of the program itself (an exception of the C++ library, or one of no known type) that
// reaches a box: the box says in Spanish what happened and what to do, chosen by the failure's
// kind, with the error number and title the system uses; the library's own words go to DVERR.LOG
// of the program folder, never to the box.
#include "../common/PalabrasInglesas.h"

#include "platform/Despacho.h"
#include "platform/FalloDeLectura.h"
#include "platform/OperadorGuionado.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The program folder in a folder of the test's own, for DVERR.LOG.
class FallasInternas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mCarpeta.isValid());
        mAntes = qgetenv("VELMORA_CARPETA");
        mHabia = qEnvironmentVariableIsSet("VELMORA_CARPETA");
        qputenv("VELMORA_CARPETA", QFile::encodeName(mCarpeta.path()));
    }
    void TearDown() override
    {
        if (mHabia)
            qputenv("VELMORA_CARPETA", mAntes);
        else
            qunsetenv("VELMORA_CARPETA");
    }
    QString registro() const
    {
        QFile f(QDir(mCarpeta.path()).filePath(QStringLiteral("DVERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void vaciaRegistro() const { QFile::remove(QDir(mCarpeta.path()).filePath(QStringLiteral("DVERR.LOG"))); }

private:
    QTemporaryDir mCarpeta;
    QByteArray mAntes;
    bool mHabia = false;
};

// The text of a vector read past its end, as the library words it.
QString TextoFueraDeRango()
{
    try {
        std::vector<int> v(3);
        (void)v.at(5);
    } catch (const std::out_of_range& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

struct Excepcion {
    const char* nombre;
    std::function<void()> lanza;
    FallaInterna tipo;
    QString palabras;   // the library's words, for DVERR.LOG only ("" when it has none)
};

std::vector<Excepcion> Excepciones()
{
    return {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, FallaInterna::SinMemoria, QStringLiteral("std::bad_alloc")},
        {"std::bad_array_new_length", [] { throw std::bad_array_new_length(); }, FallaInterna::SinMemoria,
         QStringLiteral("std::bad_array_new_length")},
        {"std::out_of_range de vector::at",
         [] {
             std::vector<int> v(3);
             (void)v.at(5);
         },
         FallaInterna::Otra, TextoFueraDeRango()},
        {"std::runtime_error", [] { throw std::runtime_error("unexpected failure in the parser"); },
         FallaInterna::Otra, QStringLiteral("unexpected failure in the parser")},
        {"std::logic_error", [] { throw std::logic_error("invalid state"); }, FallaInterna::Otra,
         QStringLiteral("invalid state")},
        {"sin tipo conocido", [] { throw 42; }, FallaInterna::Otra, QString()},
    };
}

// The roads by which such a failure reaches a box.
enum class Camino { Puerta, Rutina, CajaDeError };

const char* Nombre(Camino c)
{
    switch (c) {
    case Camino::Puerta: return "la puerta";
    case Camino::Rutina: return "el manejador de una rutina";
    case Camino::CajaDeError: return "la caja de error";
    }
    return "";
}

} // namespace

// Each kind is told by its own Spanish sentence, whatever its words; an error raised as the
// runtime's keeps its own.
TEST_F(FallasInternas, ElTipoDeLaFallaEligeElTexto)
{
    for (const Excepcion& x : Excepciones()) {
        SCOPED_TRACE(x.nombre);
        try {
            x.lanza();
        } catch (const std::exception& e) {
            const ErrVB err = ErrVB::desde(e);
            EXPECT_EQ(err.Number, ErrVB::ErrorInterno);
            EXPECT_EQ(err.Interna, x.tipo);
            EXPECT_EQ(err.Description, ErrVB::DescripcionInterna(x.tipo));
            EXPECT_EQ(err.Motivo, MotivoLectura::Ninguno);
            EXPECT_FALSE(err.YaDicha());
        } catch (...) {
        }
    }
    const ErrVB propia(ErrVB::TiposNoCoinciden);
    const ErrVB igual = ErrVB::desde(propia);
    EXPECT_EQ(igual.Number, ErrVB::TiposNoCoinciden);
    EXPECT_EQ(igual.Description, propia.Description);
    EXPECT_EQ(igual.Interna, FallaInterna::Ninguna);
    // What the operator reads: what happened and what to do.
    const QString memoria = ErrVB::DescripcionInterna(FallaInterna::SinMemoria);
    EXPECT_TRUE(memoria.contains(QStringLiteral("sin memoria")));
    EXPECT_TRUE(memoria.contains(QStringLiteral("Cierre otros programas")));
    const QString otra = ErrVB::DescripcionInterna(FallaInterna::Otra);
    EXPECT_TRUE(otra.contains(QStringLiteral("falla interna")));
    EXPECT_TRUE(otra.contains(QStringLiteral("DVERR.LOG")));
    EXPECT_NE(memoria, otra);
}

// Every road to a box: one box, "Ha ocurrido el Siguiente Error (51) " and the Spanish sentence of
// its kind under the title the road always had; no word of the library in it; DVERR.LOG holds the
// exception's type and words beside that sentence.
TEST_F(FallasInternas, LaCajaLaDiceEnCastellanoYElRegistroGuardaSusPalabras)
{
    for (const Camino camino : {Camino::Puerta, Camino::Rutina, Camino::CajaDeError}) {
        for (const Excepcion& x : Excepciones()) {
            // The error box of a routine takes only what the library can raise.
            if (camino != Camino::Puerta && x.palabras.isEmpty())
                continue;
            SCOPED_TRACE(testing::Message() << Nombre(camino) << ", " << x.nombre);
            vaciaRegistro();
            OperadorGuionado::Instalado op;
            op->respondeMsgBox(camino == Camino::Puerta ? vb::vbOK : vb::vbAbort);
            QString titulo;
            switch (camino) {
            case Camino::Puerta:
                EXPECT_EQ(Despacho::Evento(x.lanza), Despacho::Fin::Error);
                titulo = QStringLiteral(" Aviso al operador!!! - 5 ");
                break;
            case Camino::Rutina: {
                PasoConReintento r(
                    [](const ErrVB& e) { return FalloDeLectura::Respuesta(e, QVariant(), QStringLiteral("Rutina")); });
                bool siguio = false;
                EXPECT_FALSE(r.Ejecuta({x.lanza, [&] { siguio = true; }}));
                EXPECT_FALSE(siguio);
                EXPECT_EQ(r.UltimoError().Interna, x.tipo);
                titulo = QStringLiteral(" - Rutina Aviso al operador!!! - 5 ");
                break;
            }
            case Camino::CajaDeError:
                try {
                    x.lanza();
                } catch (const std::exception& e) {
                    EXPECT_EQ(Utilidades::MuestraError(e), vb::vbAbort);
                }
                titulo = QStringLiteral(" Aviso al operador!!! - 5 ");
                break;
            }
            const auto cajas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
            ASSERT_EQ(cajas.size(), 1);
            const QString texto = cajas.first().texto;
            EXPECT_EQ(texto, QStringLiteral("Ha ocurrido el Siguiente Error (51) ") + ErrVB::DescripcionInterna(x.tipo));
            EXPECT_EQ(cajas.first().titulo, titulo);
            EXPECT_TRUE(PalabrasInglesas(texto).isEmpty()) << PalabrasInglesas(texto).join(u' ').toStdString();
            if (!x.palabras.isEmpty())
                EXPECT_FALSE(texto.contains(x.palabras));
            EXPECT_FALSE(texto.contains(QStringLiteral("std::")));
            const QString log = registro();
            EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
            EXPECT_TRUE(log.contains(ErrVB::DescripcionInterna(x.tipo))) << log.toStdString();
            EXPECT_TRUE(log.contains(x.palabras)) << log.toStdString();
            if (!x.palabras.isEmpty())
                EXPECT_TRUE(log.contains(QStringLiteral("std::"))) << log.toStdString();
        }
    }
}
