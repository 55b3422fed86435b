#pragma once

// How long a word's texts and sounds may be: an explanation of 4000
// characters would build into an 11-minute sound that no learner plays.
namespace CourseLimits {

constexpr int WORD_CHARS = 40;
constexpr int TRANSLATION_CHARS = 60;
constexpr int EXPLANATION_CHARS = 300;
constexpr int RELATED_CHARS = 40;
constexpr int EXAMPLE_CHARS = 160;
constexpr int EXAMPLES = 4;

constexpr double WORD_SECONDS = 5.0;
constexpr double NAG_SECONDS = 60.0;
constexpr double SENTENCE_SECONDS = 60.0;

} // namespace CourseLimits
