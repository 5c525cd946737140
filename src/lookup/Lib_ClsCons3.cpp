#include "lookup/Lib_ClsCons3.h"
