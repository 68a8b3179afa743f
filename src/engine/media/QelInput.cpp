#include "engine/media/QelInput.h"
