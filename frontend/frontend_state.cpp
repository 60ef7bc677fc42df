// The front end's process-wide state record.
#include "frontend/frontend_state.h"

FrontendState g_frontend;
