#pragma once

// The screen's four in-memory tables and the survey status values.
#include "data/OrcaTable.h"
#include "data/PesqSatisfAuxTable.h"
#include "data/PesqSatisfTable.h"
#include "data/RespostaTable.h"
#include "data/SurveyStatus.h"
