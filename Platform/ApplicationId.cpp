/*
 * Returns the ID that the build defines as VELLUMARK_APP_ID.
 */
#include "Platform/ApplicationId.h"

const char* ApplicationId() { return VELLUMARK_APP_ID; }
