#pragma once

#include <string>
#include <string_view>

namespace textutil {

// Field instructions of Word documents whose text shows without a result.
class FieldCode {
public:
    // The text an EQ field shows on its line: for an overstrike (\o), as Word
    // writes phonetic guides ("EQ \* jc2 \o\ad(\s\up 9(ruby),base)"), its
    // elements less the raised or lowered ones; "" for any other field.
    static std::string eqBaseText(std::string_view instruction);
    // Whether an instruction that begins so may yet be an EQ field's.
    static bool mayBeEq(std::string_view start);
};

}  // namespace textutil
