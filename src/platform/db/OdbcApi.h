#pragma once

// The ODBC C API for the backend's sources. The ODBC headers need the
// Windows types on Windows.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
