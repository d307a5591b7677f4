#include "config/app_config.h"

namespace spw {

AppConfig appConfig;

}  // namespace spw
