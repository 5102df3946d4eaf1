// Starting the advert service: consent first, one start, and one answer to the start-up.
#include "ads_test_fixture.h"

namespace QuilloTest {
namespace {

struct Answers {
    std::vector<bool> heard;
    std::function<void(bool)> Callback() {
        return [this](bool ok) { heard.push_back(ok); };
    }
};

// A returning player: the stored consent starts the service at once and the consent form answers
// too. Both ways reach the start; the start-up hears "ready" once, and only once the service is.
TEST_F(AdsTest, StoredAndFreshConsentReportReadyOnceWhenTheServiceIsReady) {
    net->stored = ConsentStatus::Obtained;
    Answers answers;
    Ads().Initialize(answers.Callback());
    EXPECT_EQ(net->initializeCalls, 1);
    EXPECT_EQ(AdServiceController::IsInitialized(), std::optional<bool>(false));
    net->AnswerConsent(ConsentStatus::Obtained);
    EXPECT_TRUE(answers.heard.empty()) << "the second way in found the service still starting";
    EXPECT_EQ(net->initializeCalls, 1);
    net->AnswerStart(true);
    EXPECT_EQ(answers.heard, std::vector<bool>{true});
    EXPECT_EQ(AdServiceController::IsInitialized(), std::optional<bool>(true));
}

TEST_F(AdsTest, ASecondWayInToAReadyServiceDoesNotAnswerAgain) {
    net->stored = ConsentStatus::Obtained;
    Answers answers;
    Ads().Initialize(answers.Callback());
    net->AnswerStart(true);
    net->AnswerConsent(ConsentStatus::Obtained);
    EXPECT_EQ(answers.heard, std::vector<bool>{true});
    EXPECT_EQ(net->initializeCalls, 1);
}

TEST_F(AdsTest, AFirstLaunchStartsOnlyOnceConsentIsGiven) {
    Answers answers;
    Ads().Initialize(answers.Callback());
    EXPECT_EQ(net->initializeCalls, 0);
    EXPECT_FALSE(AdServiceController::IsInitialized().has_value());
    net->AnswerConsent(ConsentStatus::Obtained);
    EXPECT_EQ(net->initializeCalls, 1);
    net->AnswerStart(true);
    EXPECT_EQ(answers.heard, std::vector<bool>{true});
}

TEST_F(AdsTest, ConsentThatIsNeverGivenNeverStartsTheService) {
    Answers answers;
    Ads().Initialize(answers.Callback());
    net->AnswerConsent(ConsentStatus::Required, std::string("offline"));
    EXPECT_EQ(net->initializeCalls, 0);
    EXPECT_TRUE(answers.heard.empty());
    EXPECT_FALSE(AdServiceController::IsInitialized().has_value());
}

TEST_F(AdsTest, AFailedStartAnswersFalseAndCanBeTriedAgain) {
    net->stored = ConsentStatus::NotRequired;
    Answers answers;
    Ads().Initialize(answers.Callback());
    net->AnswerStart(false);
    EXPECT_EQ(answers.heard, std::vector<bool>{false});
    EXPECT_FALSE(AdServiceController::IsInitialized().has_value());
    net->AnswerConsent(ConsentStatus::NotRequired);
    EXPECT_EQ(net->initializeCalls, 2);
}

}  // namespace
}  // namespace QuilloTest
