#pragma once
// The ADO enumeration values the program passes and tests, with ADO's own numbers
// so that code written against ADO keeps its literals (3 = client cursor, 3704 …).

namespace ado {

enum CursorLocationEnum : int { adUseNone = 1, adUseServer = 2, adUseClient = 3 };

enum CursorTypeEnum : int {
    adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3,
};

enum LockTypeEnum : int {
    adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum ObjectStateEnum : int {
    adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4, adStateFetching = 8,
};

enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum SchemaEnum : int { adSchemaColumns = 4, adSchemaTables = 20 };

enum CommandTypeEnum : int {
    adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8,
    adExecuteNoRecords = 128,
};

enum DataTypeEnum : int {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBSTR = 8, adError = 10, adBoolean = 11, adVariant = 12, adDecimal = 14, adTinyInt = 16,
    adUnsignedTinyInt = 17, adBigInt = 20, adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130,
    adNumeric = 131, adDBDate = 133, adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200,
    adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203, adVarBinary = 204,
    adLongVarBinary = 205,
};

enum IsolationLevelEnum : int {
    adXactUnspecified = -1, adXactChaos = 16, adXactReadUncommitted = 256, adXactBrowse = 256,
    adXactReadCommitted = 4096, adXactCursorStability = 4096, adXactRepeatableRead = 65536,
    adXactSerializable = 1048576, adXactIsolated = 1048576,
};

// Which SQL the connection speaks; the program writes SQL Server's and the layer
// translates it for the embedded database.
enum class Dialecto { SqlServer, Oracle, Sqlite };

// Error numbers (VB's Err.Number as a signed 32-bit Long).
constexpr int E_FAIL = static_cast<int>(0x80004005u);             // general provider failure, lost connection
constexpr int DB_E_ERRORSINCOMMAND = static_cast<int>(0x80040E14u); // syntax / command errors
constexpr int DB_E_INTEGRITYVIOLATION = static_cast<int>(0x80040E2Fu); // key / constraint violation
constexpr int DB_E_NOTABLE = static_cast<int>(0x80040E37u);       // table does not exist
constexpr int adErrObjectClosed = 3704;       // operation not allowed when the object is closed
constexpr int adErrObjectOpen = 3705;         // operation not allowed when the object is open
constexpr int adErrInvalidConnection = 3709;  // the connection cannot be used
constexpr int adErrIllegalOperation = 3219;   // operation not allowed in this context
constexpr int adErrNoCurrentRecord = 3021;    // BOF or EOF is True, or the record was deleted
constexpr int adErrItemNotFound = 3265;       // item not found in the collection
constexpr int adErrProviderNotFound = 3706;   // provider cannot be found
constexpr int adErrInvalidArgument = 3001;    // arguments of the wrong type or out of range

// The provider name of the embedded database in connection texts:
// "PROVIDER=SQLite;Data Source=<file>;"
constexpr const char* ProveedorEmbebido = "SQLite";

} // namespace ado
