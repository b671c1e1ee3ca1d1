#include "RunTask.h"
