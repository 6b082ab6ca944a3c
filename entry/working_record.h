// The working-record helpers live with the settings model.
#pragma once

#include "model/working_record.h"
