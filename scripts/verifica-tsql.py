#!/usr/bin/python3
"""Checks that every statement the tests gave the data layer parses as T-SQL.

Reads the records VELMORA_REGISTRO_SQL left in a folder (sentencias-<pid>.jsonl),
folds literals and numbers so statements of one shape are checked once, and parses
each shape with sqlfluff's T-SQL dialect. SQLite's own SQL that the parser takes for
T-SQL (its functions, `= true`, ADD COLUMN, a double-quoted text) is refused as well.
Exits 1, naming the statement and the test it came from, when any shape fails.
"""
import glob
import json
import os
import re
import sys
from concurrent.futures import ProcessPoolExecutor

TOKEN = re.compile(r"""
    (?P<texto>N?'(?:[^']|'')*')
  | (?P<nombre>\[[^\]]*\]|"[^"]*")
  | (?P<comentario>--[^\r\n]*|/\*.*?\*/)
  | (?P<numero>(?<![\w@#$.])\d+(?:\.\d+)?(?![\w.]))
""", re.S | re.X | re.I)

REPETIDOS = [
    (re.compile(r"(?:'x'\s*,\s*)+'x'"), "'x'"),
    (re.compile(r"(?:\b0\s*,\s*)+0\b"), "0"),
]


def forma(sql):
    def cambia(m):
        if m.group("texto") is not None:
            return "'x'"
        if m.group("numero") is not None:
            return "0"
        return m.group(0)
    s = TOKEN.sub(cambia, sql)
    for patron, por in REPETIDOS:
        s = patron.sub(por, s)
    # A batch repeats one statement shape line after line: keep one of each run.
    lineas = []
    for linea in s.splitlines():
        linea = linea.strip()
        if linea and (not lineas or lineas[-1] != linea):
            lineas.append(linea)
    return "\n".join(lineas)


# SQLite's functions that SQL Server does not have (a call without a schema).
FUNCIONES_SQLITE = {
    "date", "datetime", "julianday", "unixepoch", "strftime", "ifnull", "substr", "length", "instr",
    "group_concat", "last_insert_rowid", "printf", "changes", "total_changes", "typeof", "random",
    "randomblob", "zeroblob", "hex", "quote", "sqlite_version", "total", "glob", "likely", "unlikely",
    "likelihood",
}

PIEZA = re.compile(r"""
    (?P<texto>N?'(?:[^']|'')*')
  | (?P<corchete>\[[^\]]*\])
  | (?P<comillas>"(?:[^"]|"")*")
  | (?P<comentario>--[^\r\n]*|/\*.*?\*/)
  | (?P<palabra>[^\W\d][\w@#$]*|[@#][\w@#$]*)
  | (?P<numero>\d+(?:\.\d+)?)
  | (?P<simbolo><>|!=|<=|>=|\|\||.)
""", re.S | re.X)

COMPARACION = {"=", "<>", "!=", "<", ">", "<=", ">="}


def piezas(sql):
    r = []
    for m in PIEZA.finditer(sql):
        tipo = m.lastgroup
        if tipo == "comentario" or (tipo == "simbolo" and m.group(0).isspace()):
            continue
        valor = m.group(0)
        r.append((tipo, valor.upper() if tipo == "palabra" else valor))
    return r


def propio_de_sqlite(sql):
    """What in `sql` is SQLite's and not SQL Server's, or None.

    A double-quoted word is a name in T-SQL (QUOTED_IDENTIFIER ON), so it is taken for
    a text only where a value goes: right after a comparison or LIKE, or alone in a
    VALUES or IN list, and never as part of a qualified name ("T"."C")."""
    p = piezas(sql)
    parentesis = []   # the word before each open parenthesis
    alter = False
    for i, (tipo, valor) in enumerate(p):
        antes = p[i - 1] if i > 0 else ("", "")
        despues = p[i + 1] if i + 1 < len(p) else ("", "")
        if tipo == "simbolo" and valor == "(":
            parentesis.append(antes[1] if antes[0] == "palabra" else "")
        elif tipo == "simbolo" and valor == ")":
            if parentesis:
                parentesis.pop()
        elif tipo == "palabra":
            if valor == "ALTER":
                alter = True
            elif valor == "ADD" and alter and despues == ("palabra", "COLUMN"):
                return "ADD COLUMN es de SQLite (T-SQL: ALTER TABLE t ADD columna tipo)"
            elif despues == ("simbolo", "(") and valor.lower() in FUNCIONES_SQLITE and antes[1] != ".":
                return f"{valor.lower()}() es una función de SQLite, no de SQL Server"
            elif valor in ("TRUE", "FALSE") and antes[1] != "." and despues[1] != "." and (
                    antes[1] in COMPARACION or antes[1] in ("IS", "NOT", "THEN", "ELSE")
                    or despues[1] in COMPARACION):
                return f"{valor.lower()} es un valor lógico de SQLite (T-SQL: 1 o 0)"
        elif tipo == "comillas" and antes[1] != "." and despues[1] != ".":
            en_lista = antes[1] in ("(", ",") and parentesis and parentesis[-1] in ("VALUES", "IN")
            if antes[1] in COMPARACION or antes[1] == "LIKE" or en_lista:
                return f"{valor} es un texto entre comillas dobles: en T-SQL es un nombre (use apóstrofos)"
    return None


_linter = None

# T-SQL statements the parser does not know, each line whole: dropped before parsing.
SIN_GRAMATICA = re.compile(r"^\s*SET\s+LOCK_TIMEOUT\s+-?0\s*;?\s*$", re.I | re.M)


def analiza(sql):
    global _linter
    propio = propio_de_sqlite(sql)
    if propio:
        return propio
    sql = SIN_GRAMATICA.sub("", sql)
    if not sql.strip():
        return None
    if _linter is None:
        from sqlfluff.core import FluffConfig, Linter
        _linter = Linter(config=FluffConfig(overrides={"dialect": "tsql"}))
    try:
        r = _linter.parse_string(sql)
    except Exception as e:  # the parser itself gave up
        return str(e)
    if r.violations:
        return "; ".join(str(v.desc()) if hasattr(v, "desc") else str(v) for v in r.violations[:3])
    return None


def main():
    if len(sys.argv) != 2:
        print("uso: verifica-tsql.py CARPETA", file=sys.stderr)
        return 2
    formas = {}
    for archivo in sorted(glob.glob(os.path.join(sys.argv[1], "*.jsonl"))):
        with open(archivo, encoding="utf-8") as f:
            for linea in f:
                try:
                    o = json.loads(linea)
                except ValueError:
                    continue
                formas.setdefault(forma(o.get("sql", "")), (o.get("origen", ""), o.get("sql", "")))
    formas.pop("", None)
    if not formas:
        print("verifica-tsql: no se registró ninguna sentencia", file=sys.stderr)
        return 1
    claves = list(formas)
    with ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        errores = list(pool.map(analiza, claves, chunksize=16))
    malas = [(c, e) for c, e in zip(claves, errores) if e]
    for c, e in malas:
        origen, original = formas[c]
        muestra = original if len(original) <= 600 else original[:600] + " …"
        print(f"No es T-SQL ({origen or 'origen desconocido'}): {e}\n    {muestra}\n")
    print(f"verifica-tsql: {len(claves)} formas de sentencia, {len(malas)} no son T-SQL")
    return 1 if malas else 0


if __name__ == "__main__":
    sys.exit(main())
