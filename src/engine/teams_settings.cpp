/*
 * Lists the members handled as JSON in each settings record.
 */
#include "engine/teams_settings.h"

#include "core/json_record.h"

namespace ZQ {

ZQ_JSON_DEFINE_FIELDS(TeamSettings, _name, _color)
ZQ_JSON_DEFINE_FIELDS(TeamsSettings, _teams)

}  // namespace ZQ
