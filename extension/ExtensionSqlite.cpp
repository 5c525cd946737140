// The project's collation and the functions its views and translated
// statements call, as a SQLite loadable extension, so an administrator can
// read the embedded database with the sqlite3 tool:
//   sqlite3 -cmd ".load build/velmora_sqlite" velmora.db
#include "platform/ApiSqlite.h"
#include "platform/ColacionEspanol.h"
#include "platform/FuncionesSqlite.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_velmorasqlite_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    if (ColacionEspanol::Registra(db) && FuncionesSqlite::Registra(db))
        return SQLITE_OK;
    if (error)
        *error = sqlite3_mprintf("no se pudieron registrar la colación y las funciones de Velmora");
    return SQLITE_ERROR;
}
