#pragma once

#include "data/records.h"

namespace zvl {

struct Door;

// The record shown in two header lines, each over its values in fixed
// columns; values go out at full width, trailing blanks kept. Both leave
// textColor at 7 for the pager's prompt.
void ShowStateRecord(Door& door, const StateRecord& record);
// Adds "  << Hub? >>" with the attention signal when hubId equals nodeId.
void ShowHubRecord(Door& door, const HubRecord& record);

}  // namespace zvl
