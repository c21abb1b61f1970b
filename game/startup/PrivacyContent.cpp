/*
 * Builds the privacy text from one constant policy and puts it in a text field. text() takes the
 * operator's name and contact from the installed service settings, has policyText() put them in
 * place of the marks, and keeps the result in str, from which onCreate() fills the field.
 */
#include "game/startup/PrivacyContent.h"

#include <string_view>

#include "engine/ui/Text.h"
#include "services/ServiceSettings.h"

namespace hl {

namespace {

constexpr std::string_view kOperator = "{operator}";
constexpr std::string_view kContact = "{contact}";

// The policy as the agreement panel shows it. Kept in one place so the
// agreement panel and any settings page show the same words. The marks
// above stand where the operator's name and contact address go.
constexpr std::string_view kPolicy =
    "《Haulage》隐私政策\n"
    "\n"
    "欢迎您使用《Haulage》（以下简称“本游戏”）。本游戏由 {operator}（以下简称“我们”）开发和运营。"
    "我们深知个人信息对您的重要性，并会尽全力保护您的个人信息安全。请您在使用本游戏前仔细阅读本政策。\n"
    "\n"
    "一、我们收集的信息\n"
    "本游戏为单机游戏。我们不会收集您的姓名、电话号码、通讯录、位置等个人信息。"
    "游戏进度（金币、车辆、任务解锁、设置等）仅保存在您设备本地的存储中。"
    "若您使用登录功能，本游戏仅在本地读取您设置的显示名称，用于在个人资料栏中展示。\n"
    "\n"
    "二、信息的使用\n"
    "本地保存的数据仅用于恢复您的游戏进度、展示您的显示名称和成就进度，不用于任何其他目的。\n"
    "\n"
    "三、信息的披露\n"
    "我们不会向任何第三方出售、出租、共享或披露您的任何信息。\n"
    "\n"
    "四、信息的存储\n"
    "您的游戏数据存储在您设备的用户数据目录中，不会上传到任何服务器。"
    "卸载本游戏或删除该目录即可清除全部数据。\n"
    "\n"
    "五、信息的管理\n"
    "您可以随时在游戏设置中使用“重置存档”功能删除全部本地游戏数据。\n"
    "\n"
    "六、信息的安全\n"
    "我们采用事务方式写入本地存档，以防止意外退出时数据损坏或丢失。\n"
    "\n"
    "七、未成年人保护\n"
    "我们非常重视未成年人的保护。未成年人应在监护人的陪同和指导下使用本游戏，并合理安排游戏时间。\n"
    "\n"
    "八、Cookie 及同类技术\n"
    "本游戏不使用 Cookie 或任何同类追踪技术。\n"
    "\n"
    "九、本政策的变更\n"
    "我们可能适时修订本政策。政策变更后，我们会在游戏启动时再次向您展示，并征得您的同意。\n"
    "\n"
    "十、统计分析工具的权限\n"
    "本游戏不集成任何统计分析工具包，不申请与游戏运行无关的设备权限。"
    "游戏内的广告为本地展示的自家推广内容，不会联网获取或回传任何数据。\n"
    "\n"
    "十一、联系我们\n"
    "如您对本政策有任何疑问、意见或建议，请通过以下方式联系我们：{contact}\n"
    "\n"
    "本政策最近更新日期：2026年12月1日";

}  // namespace

std::string PrivacyContent::str;

std::string PrivacyContent::policyText(const std::string& operatorName, const std::string& contact) {
    // One pass over the policy alone: what is put in is never searched again.
    std::string out;
    // Room for the whole result in one go: the marks' own length is counted as well, and each mark
    // occurs once in the policy.
    out.reserve(kPolicy.size() + operatorName.size() + contact.size());
    // from is the first policy character not yet handled. Every pass moves it beyond the brace it
    // found, so the loop ends.
    size_t from = 0;
    while (from < kPolicy.size()) {
        const size_t brace = kPolicy.find('{', from);
        if (brace == std::string_view::npos) break;
        out.append(kPolicy.substr(from, brace - from));
        const std::string_view rest = kPolicy.substr(brace);
        // For a policy starting "by {operator}", brace is 3 and the mark is 10 long, so the name
        // follows "by " and from becomes 13. Near the end substr() returns a shorter piece, so a
        // cut-off mark does not match.
        if (rest.substr(0, kOperator.size()) == kOperator) {
            out += operatorName;
            from = brace + kOperator.size();
        } else if (rest.substr(0, kContact.size()) == kContact) {
            out += contact;
            from = brace + kContact.size();
        } else {
            // A brace that opens neither mark is plain text. Only that one character is passed
            // over, so a mark right behind it is still found.
            out += '{';
            from = brace + 1;
        }
    }
    if (from < kPolicy.size()) out.append(kPolicy.substr(from));
    return out;
}

const std::string& PrivacyContent::text() {
    const ServiceSettings& s = ServiceSettings::installed();
    // Each call rebuilds str, so a reference returned earlier shows the new text as well.
    str = policyText(s.privacyOperator, s.privacyContact);
    return str;
}

void PrivacyContent::onCreate() { c_txt->text = text(); }

void PrivacyContent::reflect(TypeBuilder<PrivacyContent>& t) { t.field("c_txt", &PrivacyContent::c_txt); }

}  // namespace hl
