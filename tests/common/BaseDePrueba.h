#pragma once
// Test fixture support: a fresh embedded database file per test (filled in by the schema work).
