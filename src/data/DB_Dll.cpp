#include "data/DB_Dll.h"

#include "platform/ErrVB.h"

struct DB_Dll::Impl {
};

DB_Dll::DB_Dll() : d(std::make_unique<Impl>()) {}
DB_Dll::~DB_Dll() = default;
