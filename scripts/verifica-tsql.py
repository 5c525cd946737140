#!/usr/bin/python3
"""Checks that every statement the tests gave the data layer parses as T-SQL.

Reads the records VELMORA_REGISTRO_SQL left in a folder (sentencias-<pid>.jsonl),
folds literals and numbers so statements of one shape are checked once, and parses
each shape with sqlfluff's T-SQL dialect. Exits 1, naming the statement and the test
it came from, when any shape does not parse.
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


_linter = None


def analiza(sql):
    global _linter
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
