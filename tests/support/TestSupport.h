#pragma once

#include <gtest/gtest.h>
#include <string>

namespace tandrel::test {

// Names each case of a table by its `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        return p.param.name;
    }
};

} // namespace tandrel::test
