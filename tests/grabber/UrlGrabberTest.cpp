#include "grabber/EGrabberNotStopped.h"
#include "grabber/TJvCustomUrlGrabberDefaultProperties.h"
#include "grabber/TJvFtpUrlGrabber.h"
#include "grabber/TJvHttpUrlGrabber.h"
#include "grabber/TJvHttpsUrlGrabber.h"
#include "grabber/TJvLocalFileUrlGrabber.h"
#include "grabber/TJvUrlGrabberClassList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct SetUrlCase {
    const char* why;
    const char* url;
    const char* stored;
    const char* userName;
    const char* password;
    std::uint32_t port;
};

// Every row starts from user "old", password "pw" and port 0.
const SetUrlCase kSetUrlCases[] = {
    {"user information and port move to the properties", "http://me:secret@host:8080/a?b", "http://host/a?b", "me",
     "secret", 8080},
    {"the marker is put in front", "host/a", "http://host/a", "old", "pw", 0},
    {"a capital marker is replaced by the class's", "HTTP://host/a", "http://host/a", "old", "pw", 0},
    {"no slash gives a closing slash", "http://host", "http://host/", "old", "pw", 0},
    {"an empty address is the marker alone", "", "http://", "old", "pw", 0},
    {"user without colon sets only the user", "http://me@host/", "http://host/", "me", "pw", 0},
    {"empty parts never clear the properties", "http://:@host:/x", "http://host/x", "old", "pw", 0},
};

void PrintTo(const SetUrlCase& c, std::ostream* out)
{
    *out << c.why;
}

class SetUrlTest : public testing::TestWithParam<SetUrlCase> {};

TEST_P(SetUrlTest, StoresMarkerHostAndFileNameOnly)
{
    const SetUrlCase& c = GetParam();
    TJvHttpUrlGrabber grabber;
    grabber.SetUserName("old");
    grabber.SetPassword("pw");
    grabber.SetUrl(c.url);
    EXPECT_EQ(grabber.Url(), c.stored) << c.why;
    EXPECT_EQ(grabber.UserName(), c.userName) << c.why;
    EXPECT_EQ(grabber.Password(), c.password) << c.why;
    EXPECT_EQ(grabber.Port(), c.port) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, SetUrlTest, testing::ValuesIn(kSetUrlCases));

} // namespace

TEST(UrlGrabber, HasItsValuesAfterConstruction)
{
    TComponent owner;
    auto* grabber = new TJvHttpUrlGrabber(&owner);
    EXPECT_EQ(grabber->Owner(), &owner);
    EXPECT_EQ(grabber->FileName(), "output.txt");
    EXPECT_EQ(grabber->Agent(), "Vantorel");
    EXPECT_EQ(grabber->Port(), 0u);
    EXPECT_EQ(grabber->OutputMode(), omFile);
    EXPECT_EQ(grabber->ProxyMode(), pmSysConfig);
    EXPECT_EQ(grabber->ProxyAddresses(), "proxyserver");
    EXPECT_EQ(grabber->ProxyIgnoreList(), "<local>");
    EXPECT_EQ(grabber->Url(), "");
    EXPECT_EQ(grabber->Referer(), "");
    EXPECT_EQ(grabber->Status(), gsStopped);
    EXPECT_EQ(grabber->Worker(), nullptr);
    EXPECT_EQ(grabber->ContentStream(), nullptr);
    grabber->Stop(); // without a worker: nothing happens

    TJvFtpUrlGrabber ftp;
    EXPECT_EQ(ftp.Port(), 21u);
    EXPECT_TRUE(ftp.Passive());
    EXPECT_EQ(ftp.Mode(), hmBinary);
    TJvLocalFileUrlGrabber local;
    EXPECT_TRUE(local.PreserveAttributes());
}

TEST(UrlGrabber, PublishesItsTextsForTranslation)
{
    TJvHttpUrlGrabber grabber;
    std::vector<std::string> names;
    for (const TPublishedText& text : grabber.PublishedTexts())
        names.push_back(text.Name);
    for (const char* name : {"Referer", "UserName", "Password", "FileName", "Agent", "Url", "ProxyAddresses",
                             "ProxyIgnoreList", "ProxyUserName", "ProxyPassword"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    for (TPublishedText& text : grabber.PublishedTexts()) {
        if (text.Name == "ProxyAddresses")
            text.Write("proxy.example:3128");
        if (text.Name == "Url")
            text.Write("host/x"); // through the address setter
    }
    EXPECT_EQ(grabber.ProxyAddresses(), "proxy.example:3128");
    EXPECT_EQ(grabber.Url(), "http://host/x");
}

TEST(UrlGrabber, ClassLevelValues)
{
    struct Row {
        const TJvUrlGrabberClass& type;
        const char* marker;
        const char* name;
        const char* yes;
        const char* no;
    };
    const Row rows[] = {
        {TJvHttpUrlGrabber::ClassType(), "http://", "HTTP", "HtTp://a", "https://a"},
        {TJvHttpsUrlGrabber::ClassType(), "https://", "Secure HTTP", "HTTPS://a", "http://a"},
        {TJvFtpUrlGrabber::ClassType(), "ftp://", "FTP", "FTP://a", "ftps://a"},
        {TJvLocalFileUrlGrabber::ClassType(), "file://", "LocalFile", "file:///tmp/x", "http://a"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type.GetProtocolMarker(), row.marker);
        EXPECT_EQ(row.type.GetProtocolName(), row.name);
        EXPECT_TRUE(row.type.CanGrab(row.yes)) << row.yes;
        EXPECT_FALSE(row.type.CanGrab(row.no)) << row.no;
        EXPECT_TRUE(row.type.GetThreadClass);
        std::unique_ptr<TJvCustomUrlGrabberDefaultProperties> defaults(row.type.GetDefaultPropertiesClass());
        EXPECT_EQ(defaults->Agent, "Vantorel");
        std::unique_ptr<TJvCustomUrlGrabber> grabber(row.type.Create(nullptr));
        EXPECT_EQ(grabber->ClassName(), row.type.ClassName);
    }
    EXPECT_FALSE(TJvCustomUrlGrabber::CanGrab("http://a"));
    EXPECT_TRUE(TJvLocalFileUrlGrabber::CanGrab("//server/share"));
    EXPECT_TRUE(TJvLocalFileUrlGrabber::CanGrab("c:\\x"));
    EXPECT_TRUE(TJvLocalFileUrlGrabber::CanGrab("/")); // an existing file
    EXPECT_FALSE(TJvLocalFileUrlGrabber::CanGrab("/no/such/file/here"));
}

TEST(UrlGrabber, TheClassListHoldsTheFourProtocolsInOrder)
{
    TJvUrlGrabberClassList& list = TJvUrlGrabberClassList::Instance();
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.Items(0).ClassName, "TJvFtpUrlGrabber");
    EXPECT_EQ(list.Items(1).ClassName, "TJvHttpUrlGrabber");
    EXPECT_EQ(list.Items(2).ClassName, "TJvHttpsUrlGrabber");
    EXPECT_EQ(list.Items(3).ClassName, "TJvLocalFileUrlGrabber");
}

TEST(UrlGrabber, TemplatesCopyTheirCommonAndOwnSettings)
{
    TJvFtpUrlGrabberDefaultProperties source;
    source.Agent = "a";
    source.Port = 2121;
    source.Passive = false;
    source.Mode = hmAscii;
    source.ProxyAddresses = "not copied";
    TJvFtpUrlGrabberDefaultProperties target;
    target.Assign(source);
    EXPECT_EQ(target.Agent, "a");
    EXPECT_EQ(target.Port, 2121u);
    EXPECT_FALSE(target.Passive);
    EXPECT_EQ(target.Mode, hmAscii);
    EXPECT_EQ(target.ProxyAddresses, "proxyserver");
    EXPECT_EQ(TJvHttpUrlGrabberDefaultProperties().Port, 80u);
}
