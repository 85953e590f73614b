#include "transfer/host_variables.h"

namespace transfer {

HostVariables& host_variables() {
  static HostVariables variables;
  return variables;
}

}  // namespace transfer
