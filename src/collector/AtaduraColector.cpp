/*
 * Builds, reads and checks the tie between an export's collector files and the order lines behind
 * each detail row. `Codifica` writes a versioned text made of the export's identity, the header's
 * size and SHA-256, each order's supplier, each row with its lines, and each order's other lines.
 * It ends with a "fin=" line that hashes everything before it. `Decodifica` reverses this and
 * refuses older versions, a missing or mismatched end hash, or any malformed line. `DeLaLectura`
 * and `Lectura` give the `Linea` values both export and import read, and `Ajena` tests a decoded
 * tie against the folder's header and detail through `DeLaCabecera` and `Escrito`.
 */
#include "collector/AtaduraColector.h"

#include "collector/FormatoColector.h"
#include "platform/AdoRecordset.h"
#include "platform/ColacionEspanol.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"

#include <QCryptographicHash>
#include <QSet>

namespace {

// Each field percent-encoded: no tab or line end of a supplier or a
// description can break the file's lines.
QByteArray Campo(const QString& texto)
{
    // Percent-encoding leaves no tab, line end or '=' inside a field, so `Decodifica` can split on
    // '\n', '=' and '\t' without ambiguity.
    return texto.toUtf8().toPercentEncoding();
}
QString Texto(const QByteArray& campo)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(campo));
}

// Kept as hex so the hash can sit on a text line and be compared with the bytes read back.
QByteArray Huella(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

const QByteArray kInicio = "velmora atadura 3\n";
// Earlier versions' ties: the first recorded no line's unit, the second no line the export did not read.
const QByteArray kInicioSinUnidades = "velmora atadura 1\n";
const QByteArray kInicioSinAjenas = "velmora atadura 2\n";

} // namespace

bool AtaduraColector::Linea::operator==(const Linea& otra) const
{
    // Ids and amounts must match exactly, while article and supplier are compared by the collation
    // and units through `MismaUnidad`.
    return id == otra.id && cantidad == otra.cantidad && recibido == otra.recibido
           && ColacionEspanol::Compara(articulo, otra.articulo) == 0 && ColacionEspanol::Compara(cuenta, otra.cuenta) == 0
           && MismaUnidad(otra);
}

bool AtaduraColector::Linea::MismaUnidad(const Linea& otra) const
{
    return unidad.compare(otra.unidad, Qt::CaseInsensitive) == 0
           && unidadBase.compare(otra.unidadBase, Qt::CaseInsensitive) == 0 && equivalencia == otra.equivalencia;
}

QString AtaduraColector::Linea::Unidad(bool conBase) const
{
    // `base` is true only when a base unit is set and differs from the unit ignoring case. For
    // example, "CJ" ×12 with base "UN" gives "CJ x 12", or "CJ x 12 UN" with `conBase`, and "UN"
    // ×1 with no base gives "UN".
    const bool base = !unidadBase.isEmpty() && unidadBase.compare(unidad, Qt::CaseInsensitive) != 0;
    if (equivalencia == Moneda(1) && !base)
        return unidad;
    return unidad + QStringLiteral(" x ") + equivalencia.aTexto() + (conBase && base ? QLatin1Char(' ') + unidadBase : QString());
}

QString AtaduraColector::Linea::CambioDeUnidad(const Linea& ahora) const
{
    // Base units are shown only when the short forms agree, since only then can they be what
    // differs.
    const bool igual = Unidad() == ahora.Unidad();
    const QString antes = Unidad(igual), despues = ahora.Unidad(igual);
    if (antes != despues)
        return antes + QStringLiteral(" → ") + despues;
    // Reached when the texts still match. For example, "UN" with base "UN" against "UN" with none
    // both print "UN", so the base is spelled out on each side.
    auto conBase = [](const Linea& l) {
        return l.Unidad() + (l.unidadBase.isEmpty() ? QStringLiteral(" (sin unidad base)")
                                                    : QStringLiteral(" (unidad base ") + l.unidadBase + QLatin1Char(')'));
    };
    return conBase(*this) + QStringLiteral(" → ") + conBase(ahora);
}

AtaduraColector::Linea AtaduraColector::DeLaLectura(const AdoRecordset& rs)
{
    // Null columns become empty text. Id, article and units are trimmed, the supplier is not, and
    // the field order follows `Linea`'s declaration.
    auto texto = [&](const char* campo) { return Utilidades::NzTexto(rs.Valor(QString::fromLatin1(campo))); };
    return {vb::Trim(texto("ID")),
            vb::Trim(texto("IDARTICULO")),
            texto("CUENTA"),
            Utilidades::ACurrency(rs.Valor(QStringLiteral("CANTIDAD"))),
            Utilidades::ACurrency(rs.Valor(QStringLiteral("RECIBIDO"))),
            vb::Trim(texto("IDUNIDAD")),
            vb::Trim(texto("IdUnidadBase")),
            Utilidades::ACurrency(rs.Valor(QStringLiteral("Equiv_UdBase")))};
}

QString AtaduraColector::Lectura(const QString& condicion, const QString& columnas, bool sinEsperar)
{
    // `columnas` is appended as it comes, so it must begin with its own comma. RECEPCIONADO null
    // reads as 0, and `sinEsperar` adds the `with(nolock)` table hint.
    return QStringLiteral("SELECT ID, IDARTICULO, DESCRIPCION, IDUNIDAD, nro_serie, nro_lote, IdUnidadBase, Equiv_UdBase, "
                          "CUENTA, CANTIDAD, ISNULL(RECEPCIONADO, 0) AS RECIBIDO")
           + columnas + QStringLiteral(" FROM C_MV_CPTEINSUMOS ")
           + (sinEsperar ? QStringLiteral("with(nolock) ") : QString()) + QStringLiteral("WHERE ") + condicion;
}

void AtaduraColector::DeCabecera(const QByteArray& cabecera)
{
    // The size is stored too, so `DeLaCabecera` can reject a different header before hashing it.
    tamanoCabecera = cabecera.size();
    hashCabecera = Huella(cabecera);
}

QByteArray AtaduraColector::Codifica() const
{
    // Sections follow a fixed order, and each "fila" comes before its "linea" lines because
    // `Decodifica` rejects a line whose row it has not yet seen.
    QByteArray r = kInicio;
    r += "exportacion=" + Campo(exportacion) + '\n';
    r += "cabecera=" + QByteArray::number(tamanoCabecera) + '\t' + hashCabecera + '\n';
    for (auto c = cuentas.cbegin(); c != cuentas.cend(); ++c)
        r += "cuenta=" + Campo(c.key()) + '\t' + Campo(c.value()) + '\n';
    auto linea = [](const Linea& l) {
        return Campo(l.id) + '\t' + Campo(l.articulo) + '\t' + Campo(l.cuenta) + '\t'
               + QByteArray::number(l.cantidad.crudo()) + '\t' + QByteArray::number(l.recibido.crudo()) + '\t'
               + Campo(l.unidad) + '\t' + Campo(l.unidadBase) + '\t' + QByteArray::number(l.equivalencia.crudo());
    };
    for (auto f = filas.cbegin(); f != filas.cend(); ++f) {
        const QByteArray lugar = QByteArray::number(f.key());
        r += "fila=" + lugar + '\t' + Campo(f->orden) + '\t' + Campo(f->texto) + '\n';
        for (const Linea& l : f->lineas)
            r += "linea=" + lugar + '\t' + linea(l) + '\n';
    }
    for (auto o = ajenas.cbegin(); o != ajenas.cend(); ++o)
        for (const Linea& l : o.value())
            r += "ajena=" + Campo(o.key()) + '\t' + linea(l) + '\n';
    // Its end says it is whole: a file cut or changed is no tie.
    return r + "fin=" + Huella(r) + '\n';
}

std::optional<AtaduraColector> AtaduraColector::Decodifica(const QByteArray& bytes, QString* motivo)
{
    auto falla = [&](const QString& porque) -> std::optional<AtaduraColector> {
        if (motivo)
            *motivo = porque;
        return std::nullopt;
    };
    if (bytes.startsWith(kInicioSinUnidades))
        return falla(QStringLiteral("la escribió una versión anterior del programa, que no registraba la unidad de cada "
                                    "línea"));
    if (bytes.startsWith(kInicioSinAjenas))
        return falla(QStringLiteral("la escribió una versión anterior del programa, que no registraba las líneas de otros "
                                    "proveedores de cada orden"));
    if (!bytes.startsWith(kInicio))
        return falla(QStringLiteral("no es una atadura de este programa"));
    // "fin=" cannot occur inside an encoded field, so the last one found is the end line. It must
    // start a line and be followed by exactly its hash and '\n', so trailing bytes also count as
    // damage.
    const qsizetype fin = bytes.lastIndexOf("fin=");
    if (fin < 0 || (fin > 0 && bytes.at(fin - 1) != '\n') || bytes.mid(fin) != "fin=" + Huella(bytes.left(fin)) + '\n')
        return falla(QStringLiteral("está cortada o dañada"));
    AtaduraColector a;
    bool numero = true;
    for (const QByteArray& linea : bytes.left(fin).split('\n')) {
        // The version line is already checked by the prefix tests and is skipped here.
        if (linea.isEmpty() || linea + '\n' == kInicio)
            continue;
        const qsizetype igual = linea.indexOf('=');
        const QByteArray clave = linea.left(igual);
        const QList<QByteArray> p = linea.mid(igual + 1).split('\t');
        if (clave == "exportacion" && p.size() == 1) {
            a.exportacion = Texto(p[0]);
        } else if (clave == "cabecera" && p.size() == 2) {
            // `numero` is shared by the place and header-size parses and is checked once per line
            // below.
            a.tamanoCabecera = p[0].toLongLong(&numero);
            a.hashCabecera = p[1];
        } else if (clave == "cuenta" && p.size() == 2) {
            a.cuentas.insert(Texto(p[0]), Texto(p[1]));
        } else if (clave == "fila" && p.size() == 3) {
            const int lugar = p[0].toInt(&numero);
            // `operator[]` creates the row; a repeated "fila" overwrites its order and text but
            // keeps lines already appended.
            Fila& f = a.filas[lugar];
            f.orden = Texto(p[1]);
            f.texto = Texto(p[2]);
        } else if ((clave == "linea" || clave == "ajena") && p.size() == 9) {
            bool n[3] = {true, true, true};
            const Linea l{Texto(p[1]),
                          Texto(p[2]),
                          Texto(p[3]),
                          Moneda::desdeCrudo(p[4].toLongLong(&n[0])),
                          Moneda::desdeCrudo(p[5].toLongLong(&n[1])),
                          Texto(p[6]),
                          Texto(p[7]),
                          Moneda::desdeCrudo(p[8].toLongLong(&n[2]))};
            if (!n[0] || !n[1] || !n[2])
                return falla(QStringLiteral("está dañada"));
            if (clave == "ajena") {
                a.ajenas[Texto(p[0])].append(l);
            } else {
                const int lugar = p[0].toInt(&numero);
                // A line for a place with no earlier "fila" is damage, matching `Codifica`'s
                // order.
                if (!a.filas.contains(lugar))
                    return falla(QStringLiteral("está dañada"));
                a.filas[lugar].lineas.append(l);
            }
        } else {
            return falla(QStringLiteral("está dañada"));
        }
        if (!numero)
            return falla(QStringLiteral("está dañada"));
    }
    // With no "cabecera" line the size stays -1 and the hash stays empty, so the tie is refused.
    if (a.tamanoCabecera < 0 || a.hashCabecera.isEmpty())
        return falla(QStringLiteral("está dañada"));
    return a;
}

QString AtaduraColector::Escrito(const QString& linea)
{
    // Keeps characters 0–7 and from 22 up to `AnchoEscrito`, dropping the 14 at 8–21, then strips
    // trailing blanks and upper-cases the result.
    return FormatoColector::SinRelleno(linea.left(8) + linea.mid(22, FormatoColector::AnchoEscrito - 22)).toUpper();
}

bool AtaduraColector::DeLaCabecera(const QByteArray& cabecera) const
{
    // Exact bytes are the fast path; the rebuilt copy below is tried only when they differ.
    if (cabecera.size() == tamanoCabecera && Huella(cabecera) == hashCabecera)
        return true;
    // A copy of it brings the same lines read as the detail's rows are read
    // (other line ends, padded, Ctrl-Z or NULs after its end): written again as its export
    // writes them, they are its bytes. Every tie records only those bytes.
    QStringList lineas;
    // Blank lines are dropped before re-encoding, so padding a copy adds does not change the
    // result.
    for (const QString& l : FormatoColector::Lineas(cabecera, FormatoColector::AnchoCabecera))
        if (const QString escrito = FormatoColector::SinRelleno(l); !escrito.isEmpty())
            lineas << escrito;
    const QByteArray escrita = FormatoColector::Codifica(lineas);
    return escrita.size() == tamanoCabecera && Huella(escrita) == hashCabecera;
}

QString AtaduraColector::Ajena(const QByteArray& cabecera, const QStringList& detalle) const
{
    if (!DeLaCabecera(cabecera))
        return QStringLiteral("el OCCABE.DAT de la carpeta no es el que grabó su exportación");
    QSet<QString> escritas;
    // This is a set of written rows, so a detail row repeated in the file still passes as long as
    // its text was written once.
    for (const Fila& f : filas)
        escritas.insert(Escrito(f.texto));
    // Blank detail lines are skipped, and the first unknown line is reported by its 1-based
    // number.
    for (qsizetype i = 0; i < detalle.size(); ++i)
        if (!FormatoColector::SinRelleno(detalle[i]).isEmpty() && !escritas.contains(Escrito(detalle[i])))
            return QStringLiteral("la línea %1 del OCDETA.DAT de la carpeta no es una de las que grabó su exportación")
                .arg(i + 1);
    // An empty result means the tie belongs to this header and detail.
    return QString();
}
