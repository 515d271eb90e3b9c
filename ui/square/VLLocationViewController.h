#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLLocationManager.h"
#include "app/neighbours/IVLLocationViewController.h"
#include "platform/ui/UITableView.h"
#include "ui/square/VLRegionCell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The region chooser: the province found from the device's position, the
// whole country (where the caller allows it) and the provinces,
// municipalities and autonomous regions in six areas, three to a row. A
// choice pops the chooser and then tells the delegate on the main queue. It
// also owns the app's table of region ids. Main thread.
class VLLocationViewController : public BaseViewController,
                                 public IVLLocationViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public VLRegionCellDelegate,
                                 public VLLocationFinishedDelegate,
                                 public VLLocationCityDelegate {
public:
    explicit VLLocationViewController(bool enableCountry);

    void viewDidLoad() override;
    void setSelectRegionDelegate(std::weak_ptr<VLSelectRegionDelegate> delegate) override {
        m_selectRegionDelegate = std::move(delegate);
    }
    bool enabledCountry() const { return m_enabledCountry; }

    // Name to id; 0 is the whole country, 1 to 34 the regions.
    static std::vector<std::pair<std::string, int64_t>> regionIDOfMap();
    // The table name of an id; "" for an id the table does not hold.
    static std::string regionStringWithID(int64_t regionId);
    // The id of the first table name that contains the name; 0 for none or an
    // empty name. The standard spellings of names the table spells otherwise
    // count as the table's.
    static int64_t regionIDWithString(const std::optional<std::string>& name);

    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void regionCellButtonClick(VLRegionCell& cell, const std::string& buttonTitle) override;

    // The position row's name: the province cut before its first "市", else
    // its first "省"; "定位失败" when there is none.
    void didUpdateLocationCity(const std::optional<std::string>& city) override;
    void didFailWithError(const NSError& error) override;
    const std::string& positionText() const { return m_positionText; }

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::vector<std::string>>& dataSource() const { return m_dataSource; }

private:
    void initTableview();
    void chooseRegion(int64_t regionId, const std::string& regionString);
    void showPositionText(const std::string& text);

    bool m_enabledCountry;
    std::weak_ptr<VLSelectRegionDelegate> m_selectRegionDelegate;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::vector<std::string>> m_dataSource;
    std::vector<std::string> m_sectionTitles;
    std::string m_positionText = "正在定位";
};
