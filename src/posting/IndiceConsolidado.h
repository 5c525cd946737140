#pragma once
// Finds the consolidated grid's row for a key without reading every row: the
// rows are read in once, as the load adds them, by colour and key (code or
// description, letter case aside) and by colour, code and unit. The first row
// of a key is the one kept, as a scan from the top would find it. Lives for
// one load: rows it has read must keep their colour, code, description and unit.
#include <QHash>
#include <QString>

class MSFlexGrid;

class IndiceConsolidado {
public:
    // Reads the rows added since the last call (all of them again when the
    // grid has fewer rows than were read).
    void Actualiza(const MSFlexGrid& grilla);
    // The first row of the colour whose text in `columna` (code or
    // description) is `clave`; -1 when none.
    int Busca(int color, int columna, const QString& clave) const;
    // The first row of the colour with the code and the unit; -1 when none.
    int BuscaConUnidad(int color, const QString& clave, const QString& unidad) const;
    void Limpia();

    // A colour and one or two texts, compared with their letter case folded; the texts
    // are kept as given and folded only to hash and compare them.
    struct Clave {
        Clave(int color, const QString& texto, const QString& unidad = QString());
        bool operator==(const Clave& o) const;
        int color;
        QString texto;
        QString unidad;
        size_t hash;
    };

private:
    static void Guarda(QHash<Clave, int>& mapa, const Clave& clave, int fila);

    int mLeidas = 1;   // rows 1 .. mLeidas - 1 are in
    QHash<Clave, int> mPorCodigo;
    QHash<Clave, int> mPorDescripcion;
    QHash<Clave, int> mPorCodigoYUnidad;
};

inline size_t qHash(const IndiceConsolidado::Clave& c, size_t seed = 0) { return c.hash ^ seed; }
