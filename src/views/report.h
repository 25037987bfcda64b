// The printed report.
#pragma once

namespace navik {

void print();

}  // namespace navik
