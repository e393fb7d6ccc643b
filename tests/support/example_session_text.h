#pragma once
// The committed example session's text. It names its four files "./":
// beside itself, wherever it is opened from. Sessions written before names
// were stored from the session's own folder named them as the folder the
// program ran in saw them; saved from the folder holding examples/, they
// name the folder "examples".
#include <string>

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace testsupport {

inline const std::string kExampleFolder = KARV_SOURCE_DIR "/examples/";

// The committed example session with the folders of its four files named
// `folder` in place of ".".
inline std::string exampleSessionNaming(const std::string& folder)
{
    std::string session = readText(kExampleFolder + "example_session.xml");
    for (const char* key : {"copydir", "fixeddir", "mcmcdir", "treedir"}) {
        const std::string line = std::string("<") + key + ">.</" + key + ">";
        const std::size_t at = session.find(line);
        EXPECT_NE(at, std::string::npos) << key;
        if (at != std::string::npos)
            session.replace(at, line.size(), std::string("<") + key + ">" + folder + "</" + key + ">");
    }
    return session;
}

// The example session as an earlier version wrote it from the folder that
// holds examples/.
inline std::string exampleSessionWrittenBefore()
{
    return exampleSessionNaming("examples");
}

} // namespace testsupport
