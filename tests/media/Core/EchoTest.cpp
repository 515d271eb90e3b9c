/*
 * Feeds 16-bit stereo buffers through freeverb, which works in place, and checks the result sample
 * by sample or by its energy. The exact checks rest on the empty delay lines of a fresh processor:
 * until the shortest comb line has come round, only the dry part is heard, and dryOnly() predicts
 * it. Other tests look at the model behind the processor for the values that a preset or the
 * freeze settings give it.
 */
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// What the processor makes of a sample while its delay lines are still empty:
// only the dry part, 1.5 times the input, in the processor's own float steps.
int16_t dryOnly(int16_t sample) {
    // Scaling down by 32768 but up by 32767 is part of the result: 10000 becomes about 14999.5 and
    // is cut to 14999, not 15000. The steps stay separate so that the float rounding matches.
    float value = sample * (1.0f / 32768);
    value = value * 1.5f;
    value = value * 32767;
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<int16_t>(value);
}

std::vector<int16_t> ramp(int frames) {
    std::vector<int16_t> samples(frames * 2);
    // Values run from -20000 to 19999, so 1.5 times a sample still fits in 16 bits and the dry
    // part does not clip. The product stays within int up to about 135000 frames.
    for (int i = 0; i < frames * 2; ++i)
        samples[i] = static_cast<int16_t>((i * 7919) % 40000 - 20000);
    return samples;
}

double energy(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    return sum;
}

} // namespace

TEST(Echo, freshProcessorGivesTheDryPartAloneUntilTheShortestCombLineComesRound) {
    for (int type = 1; type <= 4; ++type) {
        freeverb echo;
        echo.SetEchoType(type);
        const int frames = revmodel::kCombTuning[0];
        std::vector<int16_t> input = ramp(frames + 50);
        // Process() overwrites its buffer, so the input is kept for the comparison. Its second
        // argument counts samples, not frames.
        std::vector<int16_t> output = input;
        echo.Process(output.data(), static_cast<int>(output.size()), 2);
        for (int i = 0; i < frames * 2; ++i)
            ASSERT_EQ(output[i], dryOnly(input[i])) << "type " << type << " sample " << i;
        // From the 1117th frame on the comb filters answer.
        int differing = 0;
        for (int i = frames * 2; i < static_cast<int>(input.size()); ++i)
            differing += output[i] != dryOnly(input[i]);
        EXPECT_GT(differing, 0) << "type " << type;
    }
}

TEST(Echo, silenceAfterLoudInputKeepsTheTailAndAPresetChangeKeepsIt) {
    struct Case {
        int firstType;
        int secondType;
    } cases[] = {{1, 1}, {4, 4}, {1, 4}, {3, 2}};
    // The pairs cover an unchanged type as well as a change. The second buffer goes in silent, so
    // sound in it can come only from the delay lines, which SetEchoType must not clear.
    for (const Case& c : cases) {
        freeverb echo;
        echo.SetEchoType(c.firstType);
        std::vector<int16_t> loud = ramp(4096);
        echo.Process(loud.data(), static_cast<int>(loud.size()), 2);
        echo.SetEchoType(c.secondType);
        std::vector<int16_t> silence(4096 * 2, 0);
        echo.Process(silence.data(), static_cast<int>(silence.size()), 2);
        EXPECT_GT(energy(silence), 0) << c.firstType << " -> " << c.secondType;
    }
}

TEST(Echo, fullScaleInputSaturatesInsteadOfWrapping) {
    for (int type = 1; type <= 4; ++type) {
        freeverb echo;
        echo.SetEchoType(type);
        std::vector<int16_t> samples(8192 * 2);
        // Both samples of a frame are equal, and the frames alternate between the two limits. The
        // dry part of the first would be about 49149, far above 32767.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i / 2) % 2 ? -32768 : 32767;
        echo.Process(samples.data(), static_cast<int>(samples.size()), 2);
        // 1.5 times full scale cannot be held: the first frames sit on the rails.
        EXPECT_EQ(samples[0], 32767);
        EXPECT_EQ(samples[1], 32767);
        EXPECT_EQ(samples[2], -32768);
        EXPECT_EQ(samples[3], -32768);
    }
}

TEST(Echo, typeZeroAndTypesOutsideTheTableLeaveTheBufferUntouched) {
    for (int type : {0, -1, 5, 99}) {
        freeverb echo;
        echo.SetEchoType(type);
        EXPECT_FALSE(echo.IsEnabled());
        std::vector<int16_t> input = ramp(2048);
        std::vector<int16_t> output = input;
        echo.Process(output.data(), static_cast<int>(output.size()), 2);
        EXPECT_EQ(output, input) << "type " << type;
        // Even after Process() no model exists for these types.
        EXPECT_EQ(echo.GetModel(), nullptr);
    }
}

TEST(Echo, presetsGiveTheModelItsDerivedValues) {
    struct Row {
        int type;
        float feedback, damp1, damp2, wet1, wet2;
    } rows[] = {
        {1, 0.77f, 0.04f, 0.96f, 0.6244f, 0.3746f},
        {2, 0.84f, 0.10f, 0.90f, 0.7492f, 0.2497f},
        {3, 0.896f, 0.10f, 0.90f, 0.8491f, 0.1499f},
        {4, 0.952f, 0.20f, 0.80f, 0.999f, 0.0f},
    };
    for (const Row& row : rows) {
        freeverb echo;
        echo.SetEchoType(row.type);
        // A silent frame goes through first, so the values read are those in force once sound
        // runs. In each row the two damp values add up to 1 and the two wet values to about 0.999.
        int16_t frame[2] = {0, 0};
        echo.Process(frame, 2, 2);
        const revmodel* model = echo.GetModel();
        ASSERT_NE(model, nullptr);
        EXPECT_NEAR(model->GetCombFeedback(), row.feedback, 1e-4) << row.type;
        EXPECT_NEAR(model->GetCombDamp1(), row.damp1, 1e-4) << row.type;
        EXPECT_NEAR(model->GetCombDamp2(), row.damp2, 1e-4) << row.type;
        EXPECT_NEAR(model->GetWet1(), row.wet1, 1e-4) << row.type;
        EXPECT_NEAR(model->GetWet2(), row.wet2, 1e-4) << row.type;
        EXPECT_EQ(model->GetDry(), 1.5f) << row.type;
        EXPECT_EQ(model->GetGain(), 0.015f) << row.type;
    }
}

TEST(Echo, freezeModeStopsTakingInputAndKeepsTheLines) {
    freeverb echo(RevSettings{500, 250, 333, 750, 1000, 500});
    int16_t frame[2] = {1000, 1000};
    echo.Process(frame, 2, 2);
    // With a gain of 0 no new input enters the lines. Feedback 1 without damping lets what is
    // already in them go round at full level.
    EXPECT_EQ(echo.GetModel()->GetGain(), 0.0f);
    EXPECT_EQ(echo.GetModel()->GetCombFeedback(), 1.0f);
    EXPECT_EQ(echo.GetModel()->GetCombDamp1(), 0.0f);
}
