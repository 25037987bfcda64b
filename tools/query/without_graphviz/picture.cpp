// navik-query picture in a build without Graphviz (the Windows build): the
// picture is laid out by Graphviz, so this build says it cannot draw one.
#include "query/verbs.h"

namespace query {

int picture(const std::vector<std::string>&) {
    complain("picture needs Graphviz, which this build lacks; the Linux build draws pictures");
    return 2;
}

}  // namespace query
