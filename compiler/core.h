// The compiler core as the front end sees it: the only core header the
// front end includes. Everything it calls between runs is reachable here:
//   - a run: RunCompile and the host table (CompilerHost), the file host,
//     the session record (driver.h, file_host.h, session.h);
//   - the option tables, by row, for the options window and the command
//     line (option_tables.h);
//   - the definitions of the last run, read only, through opaque handles
//     (core_queries.h);
//   - text loading, encodings and bounded copies (text_loading.h, utf8.h,
//     bounded_string.h).
// Nothing here depends on a GUI library.
#pragma once

#include "compiler/core_queries.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/file_host.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/bounded_string.h"
#include "compiler/language/text_loading.h"
#include "compiler/language/utf8.h"
