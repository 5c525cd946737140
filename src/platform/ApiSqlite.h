#pragma once
// The SQLite API as the collation and the functions call it. Compiled into
// the program it is the library's; compiled into the loadable extension
// (VELMORA_EXTENSION_SQLITE) every call goes through the routines table the
// loading program hands over, so the sqlite3 tool runs them with its own library.
#ifdef VELMORA_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
