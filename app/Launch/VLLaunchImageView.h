#pragma once

#include "platform/ui/UIImageView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

// The cover over the window for the first three seconds of a start: the
// platform launch picture at once, the day's picture fading in over it, then
// the whole cover fading and growing away. It also asks the service for
// today's and tomorrow's pictures and keeps them in the web-image cache under
// "LOADIMAGE_<yyyy-MM-dd>" for later starts. Main thread.
class VLLaunchImageView : public UIImageView {
public:
    // Shows the platform launch picture and drops yesterday's picture from the cache.
    explicit VLLaunchImageView(CGRect frame);

    // The platform launch picture for this screen; none (logged) when it is missing.
    static std::shared_ptr<UIImage> getSystemLauchImage();
    // The bundled day picture for this screen; none on a pad or an unknown size.
    static std::shared_ptr<UIImage> getDefaultLauchImage();
    // The picture kind the service is asked for on this screen (2 to 5).
    static int64_t launchImageType();

    // Adds the cover with the day's picture fading in; it leaves after 3 s.
    void showInView(const std::shared_ptr<UIView>& view);
    // Fades and grows the cover away, then removes it.
    void hidden();
    // Asks the service for the pictures of today and tomorrow and keeps them.
    void fetchNewLaunchImage();

    static std::string getToDayString();
    static std::string getTomorrowString();
    static std::string getYesterdayString();

    // The view that shows the day's picture once shown.
    const std::shared_ptr<UIImageView>& dayImageView() const { return m_dayImageView; }

private:
    std::shared_ptr<VLLaunchImageView> self();
    static std::string keyForOffset(double seconds);
    static void storeFirstPicture(const nlohmann::json& reply, const std::string& list,
                                  const std::string& key);

    std::shared_ptr<UIImageView> m_dayImageView;
};
