// The program-wide numbers and tables, created by the driver.
#include "factor.h"

korvex_apps::owned_number target;
korvex_apps::owned_number target_scaled;
korvex::bignum* p2_values;
std::int16_t* p2_flags;
