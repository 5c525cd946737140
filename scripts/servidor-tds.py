#!/usr/bin/env python3
"""A scripted TDS listener on the loopback, for the tests of the SQL Server road.

It is not a database. It answers the client's pre-login and login (no
encryption), records every request that arrives and replays answers shaped like
SQL Server's (DONE tokens with row counts, ERROR tokens, small result sets,
transaction changes) as the connection's scenario asks. What it shows is what
the client sends and how the client takes such answers; what a real server does
with the statements is not shown here.

    servidor-tds.py DIR [--vida SEGUNDOS] [--padre PID]

Listens on 127.0.0.1 only, on ports the system chooses, and writes into DIR:
  servidor   "127.0.0.1,PORT" of the scripted listener (written last: the others are there)
  mudo       "127.0.0.1,PORT" of a listener that accepts and never answers a byte
  navegador  the UDP port of an instance lookup (SQL Server Browser's request):
             instance VELMORA gives the scripted port, MUDA the silent one, TARDIA
             the silent one four seconds after the request; any other name gets
             no answer
A connection's scenario is DIR/escenas/<database>.json, <database> being the one
named in its login; what arrives on it is appended to DIR/registro/<database>.jsonl.
Writing a number into DIR/cortes/<database> closes, as a server restart does, every
session of that database that logged in before the number last grew and is waiting
for a request ({"tipo": "cierre"} in the record); sessions that log in later are
kept. While the file DIR/rechazos/<database> exists, every login to that database is refused
(error 18456, {"tipo": "rechazo"} in the record), as by a server that takes no new sessions
for a while. While the file DIR/caidas/<database> exists, every login to that database is
closed without an answer ({"tipo": "caida"} in the record), as by a server that is down. The listener ends by itself after SEGUNDOS (3600 by default) or once process
PID is gone.

Scenario (every key optional):
  {"callar": true,                       nothing is answered after the login
   "reglas": [{"si": "regular expression on one statement",
               "columnas": [["NOMBRE", "nvarchar"], ["N", "int"]],   result set
               "filas": [["x", 1]],
               "error": {"numero": 2627, "texto": "...", "clase": 14, "estado": 1},
               "afectadas": 3,           DONE row count of a write (1 by default); 0: the write
                                         answers without error but nothing of it takes effect
                                         and an INSERT takes no identity, as when a trigger or
                                         a view drops it
               "callar": true,           from this statement on nothing is answered
               "ignorar": true,          the batch holding it is not answered and none of
                                         it takes effect; a cancel is acknowledged and
                                         the connection goes on
               "cortar": true,           its rows are sent without the DONE that ends
                                         them, then nothing is answered
               "cerrar": true,           what the batch answered before it and its rows
                                         (without their DONE), or its ERROR token, are sent,
                                         then the session is closed; a COMMIT so closed has
                                         taken effect (its answer is what is lost)
               "y_cerrar": true,         the statement is answered whole (its DONE ends the
                                         answer), then the session is closed, as SQL Server
                                         does after an error of severity 20 or more
               "perder": true,           the session is closed as the batch holding it
                                         arrives: none of it takes effect
               "sesion": 1,              the rule serves only the database's first session
                                         (the nth to log in), not those after a restart
               "confirmada": true,       the rule serves only once a COMMIT took effect on
                                         the database (false: only while none has), so that
                                         what is read after a restart follows the COMMIT
               "error_mudo": true,       the statement fails (DONE with its error bit)
                                         without an ERROR token saying why
               "tras_cancelar": true,    the batch holding it runs, but its answer is held
                                         until the client's cancel arrives, and is sent
                                         just before the cancel's acknowledgement
               "no_queda": true,         with a write: it answers as written (its row count,
                                         an INSERT its identity) but nothing of it is kept, as
                                         when an AFTER trigger moves the row away
               "cuenta": "(regex)",      one row: how many writes visible to the session (those
                                         that took effect on the database, committed or run
                                         outside a transaction, any session's, and its own
                                         transaction's) hold the text the regex's group takes
                                         from the statement; with "filas", "$cuenta" stands
                                         for that number in them instead
               "cuenta_id": "(regex)",   with "cuenta": only the write whose identity is the
                                         number the regex's group takes (a group that is not
                                         a number: the session's SCOPE_IDENTITY(), any write
                                         when it has none)
               "compila": true,          with "error": the batch holding it is refused whole and
                                         none of it runs, as one that does not compile (207,
                                         a column the table lacks)
               "aborta": true,           with "error": the rest of the batch is not run, as
                                         after a batch-aborting error (208, a missing table)
               "deshace_transaccion": true,  with "error": the session's transaction is rolled
                                         back with the statement and the rest of the batch is
                                         not run, as after a trigger's ROLLBACK (3609)
               "condena": true,          with "error": the transaction can no longer commit
                                         (XACT_STATE() -1): a write or COMMIT then fails with
                                         3930, a rollback to a savepoint with 3931; only a
                                         whole ROLLBACK ends it
               "veces": 1}]}             the rule serves that many statements
In "filas", "$identidad" stands for the identity the session's last INSERT of the batch
took (SCOPE_IDENTITY(): NULL before one), "$filas" for the row count of the batch's
statement before (@@ROWCOUNT: 0 first), "$estado" for XACT_STATE() (1 in a transaction
that can commit, -1 in one that cannot, 0 outside one). Every INSERT that runs takes the
database's next identity. SAVE TRANSACTION name and ROLLBACK TRANSACTION name (also as
"IF XACT_STATE() = 1 ROLLBACK TRANSACTION name") keep and go back to savepoints: the
writes after it are dropped, the transaction goes on.
Column types: int, smallint, bigint, float, bit, decimal (18, 4), datetime
(ISO text), nvarchar. A rule with "columnas" and "error" sends the rows, then
the error (an error while the rows are read). Without a rule a SELECT gives an
empty result named after its select list and a write counts one row.
"""

import argparse
import datetime
import json
import os
import re
import select
import socket
import socketserver
import struct
import sys
import threading
import time

COLACION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])   # SQL_Latin1_General_CP1_CI_AS (code page 1252)
TDS74 = 0x74000004

DONE_MORE, DONE_ERROR, DONE_INXACT, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x04, 0x10, 0x20
CMD = {"select": 0xC1, "insert": 0xC3, "delete": 0xC4, "update": 0xC5}

# The numbers after which SQL Server adds "The statement has been terminated.".
TERMINA = {2627, 2601, 547, 515, 8152}

# RPC procedure ids (the "special" form of the request).
PROCS = {1: "sp_cursor", 2: "sp_cursoropen", 3: "sp_cursorprepare", 4: "sp_cursorexecute",
         5: "sp_cursorprepexec", 6: "sp_cursorunprepare", 7: "sp_cursorfetch", 8: "sp_cursoroption",
         9: "sp_cursorclose", 10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute",
         13: "sp_prepexec", 14: "sp_prepexecrpc", 15: "sp_unprepare"}

carpeta = ""
cerrojo = threading.Lock()


# ---- writing tokens ---------------------------------------------------------------

def ucs2(texto):
    return texto.encode("utf-16-le")


def b_varchar(texto):
    return bytes([len(texto)]) + ucs2(texto)


def us_varchar(texto):
    return struct.pack("<H", len(texto)) + ucs2(texto)


def envchange(tipo, nuevo, viejo):
    cuerpo = bytes([tipo]) + nuevo + viejo
    return b"\xE3" + struct.pack("<H", len(cuerpo)) + cuerpo


def env_texto(tipo, nuevo, viejo):
    return envchange(tipo, b_varchar(nuevo), b_varchar(viejo))


def mensaje(token, numero, estado, clase, texto, linea=1):
    cuerpo = (struct.pack("<iBB", numero, estado, clase) + us_varchar(texto) + b_varchar("VELMORA-PRUEBA")
              + b_varchar("") + struct.pack("<i", linea))
    return bytes([token]) + struct.pack("<H", len(cuerpo)) + cuerpo


def done(estado, cmd=0, filas=0, token=0xFD):
    return bytes([token]) + struct.pack("<HHQ", estado, cmd, filas)


def decimal_tds(v, escala):
    """decimal(18, escala): sign, then the unscaled value in 16 bytes."""
    n = round(float(v) * 10 ** escala)
    return b"\x11" + bytes([0 if n < 0 else 1]) + abs(n).to_bytes(16, "little")


TIPOS = {  # name: (TYPE_INFO, writer of one value)
    "int": (b"\x26\x04", lambda v: b"\x00" if v is None else b"\x04" + struct.pack("<i", int(v))),
    "bigint": (b"\x26\x08", lambda v: b"\x00" if v is None else b"\x08" + struct.pack("<q", int(v))),
    "float": (b"\x6D\x08", lambda v: b"\x00" if v is None else b"\x08" + struct.pack("<d", float(v))),
    "smallint": (b"\x26\x02", lambda v: b"\x00" if v is None else b"\x02" + struct.pack("<h", int(v))),
    "decimal": (b"\x6A\x11\x12\x04", lambda v: b"\x00" if v is None else decimal_tds(v, 4)),
    "bit": (b"\x68\x01", lambda v: b"\x00" if v is None else b"\x01" + bytes([1 if v else 0])),
    "nvarchar": (b"\xE7" + struct.pack("<H", 8000) + COLACION,
                 lambda v: b"\xFF\xFF" if v is None else struct.pack("<H", len(ucs2(str(v)))) + ucs2(str(v))),
}


def fecha_tds(v):
    d = datetime.datetime.fromisoformat(v)
    dias = (d.date() - datetime.date(1900, 1, 1)).days
    tics = round((d.hour * 3600 + d.minute * 60 + d.second + d.microsecond / 1e6) * 300)
    return b"\x08" + struct.pack("<iI", dias, tics)


TIPOS["datetime"] = (b"\x6F\x08", lambda v: b"\x00" if v is None else fecha_tds(v))


def resultado(columnas, filas):
    t = b"\x81" + struct.pack("<H", len(columnas))
    for nombre, tipo in columnas:
        t += struct.pack("<IH", 0, 0x0001) + TIPOS[tipo][0] + b_varchar(nombre)
    for fila in filas:
        t += b"\xD1"
        for (nombre, tipo), valor in zip(columnas, fila):
            t += TIPOS[tipo][1](valor)
    return t


# ---- reading requests ---------------------------------------------------------------

def lee_exacto(s, n):
    datos = b""
    while len(datos) < n:
        trozo = s.recv(n - len(datos))
        if not trozo:
            raise ConnectionError("cerrada")
        datos += trozo
    return datos


def lee_mensaje(s):
    """One request: its packet type and its data, however many packets it took."""
    datos, tipo = b"", None
    while True:
        cabecera = lee_exacto(s, 8)
        tipo, estado, largo = cabecera[0], cabecera[1], struct.unpack(">H", cabecera[2:4])[0]
        datos += lee_exacto(s, largo - 8)
        if estado & 0x01:
            return tipo, datos


def envia(s, datos, tamano, tipo=0x04):
    trozo = max(512, tamano) - 8
    partes = [datos[i:i + trozo] for i in range(0, len(datos), trozo)] or [b""]
    for i, p in enumerate(partes):
        ultimo = i == len(partes) - 1
        s.sendall(struct.pack(">BBHHBB", tipo, 1 if ultimo else 0, len(p) + 8, 0, (i + 1) % 256, 0) + p)


def sin_cabeceras(datos):
    """A batch or RPC after TDS 7.2's ALL_HEADERS."""
    if len(datos) >= 4:
        total = struct.unpack("<I", datos[:4])[0]
        if 4 <= total <= len(datos):
            return datos[total:]
    return datos


def lee_rpc(datos):
    datos = sin_cabeceras(datos)
    largo = struct.unpack("<H", datos[:2])[0]
    if largo == 0xFFFF:
        ident = struct.unpack("<H", datos[2:4])[0]
        nombre, pos = PROCS.get(ident, "proc#%d" % ident), 4
    else:
        nombre, pos = datos[2:2 + 2 * largo].decode("utf-16-le"), 2 + 2 * largo
    # The texts among its parameters (the statement of a cursor or of sp_executesql).
    textos = [t.decode("utf-16-le", "replace") for t in re.findall(rb"(?:[\x20-\x7e]\x00){6,}", datos[pos:])]
    return nombre, textos


def lee_login(datos):
    def campo(posicion):
        desde, n = struct.unpack("<HH", datos[posicion:posicion + 4])
        return datos[desde:desde + 2 * n].decode("utf-16-le", "replace")
    return {"version": "0x%08x" % struct.unpack("<I", datos[4:8])[0],
            "paquete": struct.unpack("<I", datos[8:12])[0],
            "usuario": campo(40), "app": campo(48), "servidor": campo(52), "base": campo(68)}


# ---- what a batch says ----------------------------------------------------------------

def sentencias(texto):
    """The batch's statements: split at line ends and ';' outside quotes and brackets."""
    fuera, actual, i, n = [], [], 0, len(texto)
    while i < n:
        ch = texto[i]
        if ch in "'[":
            cierre = "'" if ch == "'" else "]"
            j = i + 1
            while j < n:
                if texto[j] == cierre:
                    if j + 1 < n and texto[j + 1] == cierre:
                        j += 2
                        continue
                    break
                j += 1
            actual.append(texto[i:j + 1])
            i = j + 1
            continue
        if ch in "\r\n;":
            s = "".join(actual).strip()
            if s:
                fuera.append(s)
            actual = []
        else:
            actual.append(ch)
        i += 1
    s = "".join(actual).strip()
    if s:
        fuera.append(s)
    return fuera


NIVEL = re.compile(r"^SET\s+TRANSACTION\s+ISOLATION\s+LEVEL\s+(READ\s+UNCOMMITTED|READ\s+COMMITTED|"
                   r"REPEATABLE\s+READ|SNAPSHOT|SERIALIZABLE)\s*$", re.I)


PUNTO = re.compile(r"^(?:(IF\s+XACT_STATE\(\)\s*=\s*1\s+)?ROLLBACK|(SAVE))\s+TRAN(?:SACTION)?\s+(\w+)\s*$", re.I)


def clase(s):
    if re.match(r"^IF\s+@@TRANCOUNT\s*>\s*0\s+ROLLBACK(\s+TRAN(SACTION)?)?\s*$", s, re.I):
        return "deshace-si"
    m = PUNTO.match(s)
    if m:
        return "guarda" if m.group(2) else ("vuelve-si" if m.group(1) else "vuelve")
    for nombre, patron in (("inicia", r"BEGIN\s+TRAN(SACTION)?\b"), ("confirma", r"COMMIT(\s+TRAN(SACTION)?)?\s*$"),
                           ("deshace", r"ROLLBACK(\s+TRAN(SACTION)?)?\s*$"), ("usa", r"USE\s"),
                           ("select", r"(SELECT|WITH)\b"), ("insert", r"INSERT\b"), ("update", r"UPDATE\b"),
                           ("delete", r"DELETE\b")):
        if re.match(patron, s, re.I):
            return nombre
    return "nivel" if NIVEL.match(s) else "otra"


def columnas_de(s):
    """Column names of a SELECT's list, for an empty answer."""
    m = re.match(r"^(?:SELECT|WITH)\s+(?:DISTINCT\s+)?(?:TOP\s*\(?\s*\d+\s*\)?\s*(?:PERCENT\s+)?)?(.*)$", s, re.I | re.S)
    lista, nivel, parte, partes = (m.group(1) if m else "x"), 0, "", []
    for palabra in re.findall(r"'(?:[^']|'')*'|\w+|\S", lista):
        if palabra == "(":
            nivel += 1
        elif palabra == ")":
            nivel -= 1
        if nivel == 0 and palabra.upper() == "FROM":
            break
        if nivel == 0 and palabra == ",":
            partes.append(parte)
            parte = ""
        else:
            parte += " " + palabra
    partes.append(parte)
    nombres = []
    for i, p in enumerate(partes):
        ids = re.findall(r"\w+", p)
        nombres.append(ids[-1] if ids and not p.strip().endswith(")") else "c%d" % (i + 1))
    return [[n, "nvarchar"] for n in nombres]


# Rule keys that mark the batch holding the statement instead of answering it.
MARCAS = ("ignorar", "tras_cancelar", "perder", "compila")

# The COMMITs that took effect, per database, whichever session sent them.
confirmaciones = {}
# The sessions that logged in, per database.
ingresos = {}
# The writes that took effect, per database, whichever session sent them: (identity, statement).
grabadas = {}
# The last identity an INSERT took, per database.
identidades = {}


def cortes_de(base):
    """The restarts asked for on a database (the number in DIR/cortes/<database>)."""
    try:
        with open(os.path.join(carpeta, "cortes", base), encoding="utf-8") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


class Conexion:
    def __init__(self, base):
        self.base = base
        self.escena = {}
        ruta = os.path.join(carpeta, "escenas", base + ".json")
        if os.path.isfile(ruta):
            with open(ruta, encoding="utf-8") as f:
                self.escena = json.load(f)
        self.reglas = [dict(r, usos=0) for r in self.escena.get("reglas", [])]
        self.callada = bool(self.escena.get("callar"))
        self.nivel = "READ COMMITTED"
        self.transacciones = 0
        self.hechas = []                # the writes of the open transaction: (identity, statement)
        self.puntos = {}                # its savepoints: how many of its writes each keeps
        self.condenada = False          # it can no longer commit
        self.identidad = None           # SCOPE_IDENTITY() of the batch being run
        self.filas = 0                  # @@ROWCOUNT: the count of the batch's last statement
        self.abortado = False           # the rest of the batch is not run
        self.contadas = None            # "$cuenta" of the statement being answered
        self.descriptor = 0
        self.cortes = cortes_de(base)   # closes a restart asked for before the login does not reach
        with cerrojo:
            ingresos[base] = ingresos.get(base, 0) + 1
            self.numero = ingresos[base]  # the database's nth session
        self.cerrar = False             # the session ends once what is due has been sent
        self.retenida = None            # the answer held until the client's cancel

    def anota(self, registro):
        registro["cuando"] = time.time()
        with cerrojo:
            with open(os.path.join(carpeta, "registro", self.base + ".jsonl"), "a", encoding="utf-8") as f:
                f.write(json.dumps(registro, ensure_ascii=False) + "\n")

    def regla(self, s, marca=None):
        """The rule that serves statement s: among those marking its batch ("ignorar",
        "tras_cancelar") when `marca` names the mark, else among those that answer it."""
        for r in self.reglas:
            if r.get("veces") is not None and r["usos"] >= r["veces"]:
                continue
            if "confirmada" in r and bool(r["confirmada"]) != (confirmaciones.get(self.base, 0) > 0):
                continue
            if "sesion" in r and r["sesion"] != self.numero:
                continue
            propia = next((m for m in MARCAS if r.get(m)), None)
            if propia == marca and re.search(r["si"], s, re.I | re.S):
                r["usos"] += 1
                return r
        return None

    def estado(self):
        return DONE_INXACT if self.transacciones else 0

    def xact_state(self):
        if not self.transacciones:
            return 0
        return -1 if self.condenada else 1

    def valor(self, v):
        """A value of a rule's rows, "$identidad" and "$estado" read from the session."""
        if v == "$identidad":
            return self.identidad
        if v == "$estado":
            return self.xact_state()
        if v == "$filas":
            return self.filas
        if v == "$cuenta":
            return self.contadas
        return v

    def termina(self, confirma):
        """The end of the session's transaction: its ENVCHANGE."""
        if confirma:
            self.confirma()
        self.hechas = []
        self.puntos = {}
        self.condenada = False
        self.transacciones = 0
        return envchange(9 if confirma else 10, b"\x00", b"\x08" + struct.pack("<Q", self.descriptor))

    def responde(self, s):
        """Tokens before the statement's DONE, its DONE flags, command and count."""
        tipo = clase(s)
        r = self.regla(s)
        if r and r.get("callar"):
            self.callada = True
            return None
        antes = b""
        self.contadas = self.cuenta(r, s)[0][0] if r and "cuenta" in r else None
        filas = (r["filas"] if "filas" in r else [[self.contadas]] if "cuenta" in r else []) if r else []
        filas = [[self.valor(v) for v in f] for f in filas]
        if r and "columnas" in r:
            antes += resultado(r["columnas"], filas)
        if r and r.get("cortar"):
            self.callada = True
            return antes, None, 0, 0
        if r and r.get("cerrar"):
            if "error" in r:
                e = r["error"]
                antes += mensaje(0xAA, e.get("numero", 50000), e.get("estado", 1), e.get("clase", 16),
                                 e.get("texto", "error"))
            if tipo == "confirma" and self.transacciones:
                self.confirma()
            self.callada = True
            self.cerrar = True
            return antes, None, 0, 0
        if r and r.get("y_cerrar"):
            self.cerrar = True
        if r and r.get("error_mudo"):
            return antes, DONE_ERROR, CMD.get(tipo, 0), 0
        if r and "error" in r:
            e = r["error"]
            numero = e.get("numero", 50000)
            antes += mensaje(0xAA, numero, e.get("estado", 1), e.get("clase", 16), e.get("texto", "error"))
            if numero in TERMINA:
                antes += mensaje(0xAB, 3621, 0, 0, "The statement has been terminated.")
            if r.get("deshace_transaccion") and self.transacciones:
                antes += self.termina(False)
                self.abortado = True
            if r.get("condena") and self.transacciones:
                self.condenada = True
            if r.get("aborta"):
                self.abortado = True
            return antes, DONE_ERROR, CMD.get(tipo, 0), 0
        if tipo in ("insert", "update", "delete", "confirma", "guarda", "vuelve") and self.condenada:
            # Only a whole ROLLBACK ends a transaction that can no longer commit.
            numero, texto = (3931, "The current transaction cannot be committed and cannot be rolled back to a "
                             "savepoint. Roll back the entire transaction.") if tipo in ("guarda", "vuelve") else (
                3930, "The current transaction cannot be committed and cannot support operations that write to "
                "the log file. Roll back the transaction.")
            return antes + mensaje(0xAA, numero, 1, 16, texto), DONE_ERROR, CMD.get(tipo, 0), 0
        if tipo == "select":
            if not r:
                antes += resultado(columnas_de(s), [])
            return antes, DONE_COUNT, CMD["select"], len(filas)
        if tipo in ("insert", "update", "delete"):
            afectadas = r.get("afectadas", 1) if r else 1
            if afectadas:
                self.escrita(s, tipo, not (r and r.get("no_queda")))
            return antes, DONE_COUNT, CMD[tipo], afectadas
        if tipo == "guarda":
            if not self.transacciones:
                return antes + mensaje(0xAA, 628, 1, 16, "Cannot issue SAVE TRANSACTION when there is no active "
                                       "transaction."), DONE_ERROR, 0, 0
            self.puntos[PUNTO.match(s).group(3).lower()] = len(self.hechas)
            return antes, 0, 0, 0
        if tipo in ("vuelve", "vuelve-si"):
            if tipo == "vuelve-si" and self.xact_state() != 1:
                return antes, 0, 0, 0
            nombre = PUNTO.match(s).group(3)
            if not self.transacciones:
                return antes + mensaje(0xAA, 3903, 1, 16, "The ROLLBACK TRANSACTION request has no corresponding "
                                       "BEGIN TRANSACTION."), DONE_ERROR, 0, 0
            if nombre.lower() not in self.puntos:
                return antes + mensaje(0xAA, 6401, 1, 16, "Cannot roll back %s. No transaction or savepoint of "
                                       "that name was found." % nombre), DONE_ERROR, 0, 0
            self.hechas = self.hechas[:self.puntos[nombre.lower()]]
            return antes, 0, 0, 0
        if tipo == "usa":
            nueva = re.match(r"USE\s+\[?(.*?)\]?\s*$", s, re.I).group(1).replace("]]", "]")
            antes += env_texto(1, nueva, self.base)
            antes += mensaje(0xAB, 5701, 2, 0, "Changed database context to '%s'." % nueva)
            return antes, 0, 0, 0
        if tipo == "nivel":
            self.nivel = re.sub(r"\s+", " ", NIVEL.match(s).group(1).upper())
            return antes, 0, 0, 0
        if tipo == "inicia":
            self.transacciones += 1
            if self.transacciones == 1:
                self.descriptor += 1
                antes += envchange(8, b"\x08" + struct.pack("<Q", self.descriptor), b"\x00")
            return antes, 0, 0, 0
        if tipo in ("confirma", "deshace", "deshace-si"):
            if self.transacciones == 0:
                if tipo == "deshace-si":
                    return antes, 0, 0, 0
                numero = 3902 if tipo == "confirma" else 3903
                texto = "The %s TRANSACTION request has no corresponding BEGIN TRANSACTION." % (
                    "COMMIT" if tipo == "confirma" else "ROLLBACK")
                return antes + mensaje(0xAA, numero, 1, 16, texto), DONE_ERROR, 0, 0
            if tipo == "confirma" and self.transacciones > 1:
                self.transacciones -= 1
                return antes, 0, 0, 0
            antes += self.termina(tipo == "confirma")
            return antes, 0, 0, 0
        return antes, 0, 0, 0

    def lote(self, texto):
        partes = []
        registradas = []
        lista = sentencias(texto)
        self.identidad = None   # SCOPE_IDENTITY() is the batch's own
        self.filas = 0
        self.abortado = False
        # A batch the server never ran: nothing of it is answered or takes effect.
        ignorado = not self.callada and any(self.regla(s, "ignorar") for s in lista)
        # A batch the link was lost with, as it arrived: nothing of it ran.
        perdido = not self.callada and not ignorado and any(self.regla(s, "perder") for s in lista)
        # A batch that does not compile: refused whole, nothing of it runs.
        rechazo = None
        if not self.callada and not ignorado and not perdido:
            rechazo = next((r for r in (self.regla(s, "compila") for s in lista) if r), None)
        # A batch that runs, but whose answer the client gets only after its cancel.
        retenido = (not self.callada and not ignorado and not perdido and not rechazo
                    and any(self.regla(s, "tras_cancelar") for s in lista))
        for s in lista:
            registradas.append({"sql": s, "nivel": self.nivel, "transacciones": self.transacciones})
            if self.callada or ignorado or perdido or self.cerrar or self.abortado or rechazo:
                continue
            r = self.responde(s)
            if r is None:
                continue
            self.filas = r[3]
            partes.append(r)
        self.anota({"tipo": "lote", "sql": texto, "sentencias": registradas})
        if perdido:
            self.cerrar = True
            return None
        if rechazo:
            e = rechazo.get("error", {})
            return (mensaje(0xAA, e.get("numero", 207), e.get("estado", 1), e.get("clase", 16),
                            e.get("texto", "Invalid column name.")) + done(DONE_ERROR | self.estado()))
        if ignorado or (self.callada and not partes):
            return None
        if not partes:
            partes.append((b"", 0, 0, 0))
        salida = b""
        for i, (antes, estado, cmd, filas) in enumerate(partes):
            if estado is None:   # cut short: no DONE, and nothing after it
                return salida + antes
            # Fallen silent part-way: what came before is answered, with more to come.
            mas = DONE_MORE if i < len(partes) - 1 or self.callada else 0
            salida += antes + done(estado | mas | self.estado(), cmd, filas)
        if retenido:
            self.retenida = salida
            return None
        return salida

    def escrita(self, s, tipo, queda=True):
        """A write that ran: it takes effect at once outside a transaction, at its COMMIT inside one.
        An INSERT takes the database's next identity. One that does not stay is kept nowhere."""
        identidad = None
        if tipo == "insert":
            with cerrojo:
                identidad = identidades[self.base] = identidades.get(self.base, 0) + 1
            self.identidad = identidad
        if not queda:
            return
        if self.transacciones:
            self.hechas.append((identidad, s))
        else:
            with cerrojo:
                grabadas.setdefault(self.base, []).append((identidad, s))

    def cuenta(self, r, s):
        """The one row of a "cuenta" rule."""
        m = re.search(r["cuenta"], s, re.I | re.S)
        texto = m.group(1) if m else None
        mi = re.search(r["cuenta_id"], s, re.I | re.S) if "cuenta_id" in r else None
        identidad = None
        if mi:
            identidad = int(mi.group(1)) if mi.group(1).isdigit() else self.identidad
        with cerrojo:
            # A read in the session's own transaction sees its writes.
            n = sum(1 for i, g in grabadas.get(self.base, []) + self.hechas
                    if texto is not None and texto in g and (identidad is None or i == identidad))
        return [[n]]

    def confirma(self):
        """A COMMIT that takes effect: its writes are the database's, and the rules that wait for
        one now serve."""
        self.transacciones = 0
        with cerrojo:
            grabadas.setdefault(self.base, []).extend(self.hechas)
            self.hechas = []
            confirmaciones[self.base] = confirmaciones.get(self.base, 0) + 1
        self.anota({"tipo": "confirmacion"})

    def atencion(self):
        """The answer to a cancel: a batch's answer held until now, then the acknowledgement."""
        salida, self.retenida = (self.retenida or b""), None
        return salida + done(DONE_ATTN)

    def reiniciada(self):
        """A restart asked for since the login (DIR/cortes/<database> grew)."""
        return cortes_de(self.base) > self.cortes


# ---- the three listeners ------------------------------------------------------------------

class Guionado(socketserver.BaseRequestHandler):
    def handle(self):
        s = self.request
        tamano = 4096
        cifrado = None
        conexion = None
        try:
            while True:
                # Waiting for a request: a restart asked for meanwhile closes the session.
                while conexion is not None and not select.select([s], [], [], 0.05)[0]:
                    if conexion.reiniciada():
                        conexion.anota({"tipo": "cierre"})
                        return
                tipo, datos = lee_mensaje(s)
                if tipo == 0x12:   # pre-login
                    cifrado = prelogin_cifrado(datos)
                    envia(s, respuesta_prelogin(), tamano)
                elif tipo == 0x10:   # login
                    datos_login = lee_login(datos)
                    tamano = min(max(datos_login["paquete"] or 4096, 512), 32767)
                    base = datos_login["base"] or "master"
                    if os.path.exists(os.path.join(carpeta, "caidas", base)):
                        with cerrojo:
                            with open(os.path.join(carpeta, "registro", base + ".jsonl"), "a", encoding="utf-8") as f:
                                f.write(json.dumps({"tipo": "caida", "cuando": time.time()}) + "\n")
                        return
                    if os.path.exists(os.path.join(carpeta, "rechazos", base)):
                        with cerrojo:
                            with open(os.path.join(carpeta, "registro", base + ".jsonl"), "a", encoding="utf-8") as f:
                                f.write(json.dumps({"tipo": "rechazo", "cuando": time.time()}) + "\n")
                        envia(s, mensaje(0xAA, 18456, 1, 14, "Login failed for user '%s'." % datos_login["usuario"])
                              + done(DONE_ERROR), tamano)
                        return
                    conexion = Conexion(datos_login["base"] or "master")
                    conexion.anota(dict(datos_login, tipo="login", cifrado=cifrado))
                    envia(s, respuesta_login(datos_login["base"] or "master", tamano), tamano)
                elif conexion is None:
                    return
                elif tipo == 0x01:   # SQL batch
                    texto = sin_cabeceras(datos).decode("utf-16-le", "replace")
                    salida = conexion.lote(texto)
                    # A session closed before anything of the batch was due sends nothing.
                    if salida is not None and (salida or not conexion.cerrar):
                        envia(s, salida, tamano)
                    if conexion.cerrar:
                        return
                elif tipo == 0x03:   # RPC
                    nombre, textos = lee_rpc(datos)
                    conexion.anota({"tipo": "rpc", "proc": nombre, "textos": textos})
                    if not conexion.callada:
                        envia(s, mensaje(0xAA, 16954, 1, 16, "El escucha de prueba no atiende %s." % nombre)
                              + done(DONE_ERROR | conexion.estado(), 0, 0, 0xFE), tamano)
                elif tipo == 0x06:   # attention
                    conexion.anota({"tipo": "atencion"})
                    if not conexion.callada:
                        envia(s, conexion.atencion(), tamano)
                else:
                    conexion.anota({"tipo": "paquete", "numero": tipo})
        except (ConnectionError, OSError, struct.error, ValueError):
            return


def prelogin_cifrado(datos):
    i = 0
    while i < len(datos) and datos[i] != 0xFF:
        token, desde, largo = datos[i], *struct.unpack(">HH", datos[i + 1:i + 5])
        if token == 0x01 and largo >= 1:
            return datos[desde]
        i += 5
    return None


def respuesta_prelogin():
    opciones = [(0x00, bytes([16, 0, 0x07, 0xD0, 0, 0])),   # version
                (0x01, b"\x02"),                            # encryption: not supported
                (0x02, b"\x00"),                            # instance: fine
                (0x03, b""),                                # thread id
                (0x04, b"\x00")]                            # MARS off
    cabecera, cuerpo = b"", b""
    desde = 5 * len(opciones) + 1
    for token, valor in opciones:
        cabecera += struct.pack(">BHH", token, desde + len(cuerpo), len(valor))
        cuerpo += valor
    return cabecera + b"\xFF" + cuerpo


def respuesta_login(base, tamano):
    t = env_texto(1, base, "master")
    t += mensaje(0xAB, 5701, 2, 0, "Changed database context to '%s'." % base)
    t += envchange(7, bytes([5]) + COLACION, b"\x00")
    t += env_texto(2, "us_english", "")
    t += mensaje(0xAB, 5703, 1, 0, "Changed language setting to us_english.")
    acuse = b"\x01" + struct.pack(">I", TDS74) + b_varchar("Microsoft SQL Server") + bytes([16, 0, 0x07, 0xD0])
    t += b"\xAD" + struct.pack("<H", len(acuse)) + acuse
    t += env_texto(4, str(tamano), str(tamano))
    return t + done(0)


class Mudo(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            while self.request.recv(4096):
                pass
        except OSError:
            pass


class Servidor(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def navegador(udp, puertos, demoras):
    while True:
        try:
            datos, origen = udp.recvfrom(1024)
        except OSError:
            return
        if not datos or datos[0] != 0x04:
            continue
        instancia = datos[1:].split(b"\x00")[0].decode("ascii", "replace").upper()
        puerto = puertos.get(instancia)
        if puerto is None:
            continue
        texto = ("ServerName;VELMORA-PRUEBA;InstanceName;%s;IsClustered;No;Version;16.0.1000.6;tcp;%d;;"
                 % (instancia, puerto)).encode("ascii")
        respuesta = b"\x05" + struct.pack("<H", len(texto)) + texto
        if instancia in demoras:
            # A late answer waits apart: the lookups of other tests are answered meanwhile.
            threading.Timer(demoras[instancia], udp.sendto, (respuesta, origen)).start()
        else:
            udp.sendto(respuesta, origen)


def escribe(nombre, texto):
    temporal = os.path.join(carpeta, nombre + ".tmp")
    with open(temporal, "w", encoding="utf-8") as f:
        f.write(texto)
    os.replace(temporal, os.path.join(carpeta, nombre))


def main():
    global carpeta
    p = argparse.ArgumentParser(description="Escucha TDS guionado para las pruebas")
    p.add_argument("carpeta")
    p.add_argument("--vida", type=float, default=3600)
    p.add_argument("--padre", type=int, default=0)
    a = p.parse_args()
    carpeta = a.carpeta
    os.makedirs(os.path.join(carpeta, "escenas"), exist_ok=True)
    os.makedirs(os.path.join(carpeta, "registro"), exist_ok=True)
    os.makedirs(os.path.join(carpeta, "cortes"), exist_ok=True)
    os.makedirs(os.path.join(carpeta, "rechazos"), exist_ok=True)
    guionado = Servidor(("127.0.0.1", 0), Guionado)
    mudo = Servidor(("127.0.0.1", 0), Mudo)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 0))
    puertos = {"VELMORA": guionado.server_address[1], "MUDA": mudo.server_address[1],
               "TARDIA": mudo.server_address[1]}
    demoras = {"TARDIA": 4.0}
    for srv in (guionado, mudo):
        threading.Thread(target=srv.serve_forever, daemon=True).start()
    threading.Thread(target=navegador, args=(udp, puertos, demoras), daemon=True).start()
    escribe("mudo", "127.0.0.1,%d" % mudo.server_address[1])
    escribe("navegador", "%d" % udp.getsockname()[1])
    escribe("servidor", "127.0.0.1,%d" % guionado.server_address[1])
    fin = time.monotonic() + a.vida
    while time.monotonic() < fin:
        if a.padre and not os.path.exists("/proc/%d" % a.padre):
            break
        time.sleep(0.5)
    os._exit(0)


if __name__ == "__main__":
    main()
