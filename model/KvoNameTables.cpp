/*
 * Resets the shared state and cause name tables to empty strings and gives out the one shared
 * instance.
 */
#include "model/KvoNameTables.h"

void TKvoNameTables::ClearStateNames()
{
    StateNames.fill(std::string());
}

void TKvoNameTables::ClearCauseNames()
{
    CauseNames.fill(std::string());
}

void TKvoNameTables::Reset()
{
    ClearStateNames();
    ClearCauseNames();
}

TKvoNameTables& KvoNames()
{
    static TKvoNameTables tables;
    return tables;
}
