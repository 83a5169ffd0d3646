#include "cli/CliCommands.h"

std::vector<TCliCommand> StoreCommands() { return {}; }
