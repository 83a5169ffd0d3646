#include "cli/CliCommands.h"

std::vector<TCliCommand> MediaCommands() { return {}; }
