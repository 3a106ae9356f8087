// Requests through a proxy: which proxy the environment names for an
// address, and the client against a real forward proxy (tinyproxy) in front
// of nginx, plain and TLS.
#include "http/EIdHTTPProtocolException.h"
#include "http/EIdProxyFailure.h"
#include "http/EIdTlsFailure.h"
#include "http/TIdHTTP.h"
#include "http/TProxyRules.h"

#include "support/ForwardProxy.h"
#include "support/NginxServer.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPeer.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

TEST(NoProxyCovers, NamesCoverThemselvesAndWhatIsBelowRangesTheirAddresses)
{
    const struct {
        const char* list;
        const char* host;
        bool covered;
    } rows[] = {
        {"*", "anything.example", true},
        {"example.org", "example.org", true},
        {"example.org", "www.example.org", true},
        {".example.org", "www.example.org", true},
        {".example.org", "example.org", true}, // as curl reads a leading dot
        {"example.org", "badexample.org", false},
        {"EXAMPLE.org", "www.Example.ORG", true},
        {"example.org.", "www.example.org", true},   // a trailing dot changes nothing
        {"localhost, 10.0.0.0/8", "10.1.2.3", true}, // blanks after commas
        {"localhost 10.0.0.0/8", "10.1.2.3", true},  // blanks alone
        {"10.0.0.0/8", "11.0.0.1", false},
        {"10.0.0.0/33", "10.0.0.1", false},          // no such prefix length
        {"10.0.0.1", "10.0.0.1.example.org", false}, // an address covers no name
        {"::1", "[::1]", true},
        {"[::1]", "::1", true},
        {"fd00::/8", "fd12::1", true},
        {"fd00::/8", "fe80::1", false},
        {"127.0.0.1", "::1", false}, // another family
        {"", "example.org", false},
        {",,", "example.org", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NoProxyCovers(row.list, row.host), row.covered) << row.list << " / " << row.host;
}

TEST(ReadProxyAddress, TakesHttpProxiesAsCurlWritesThem)
{
    const struct {
        const char* text;
        const char* server; // nullptr: refused
        int port;
        const char* user;
        const char* password;
    } rows[] = {
        {"proxy:3128", "proxy", 3128, "", ""},
        {"http://proxy", "proxy", 1080, "", ""}, // curl's port
        {"HTTP://proxy:8080/", "proxy", 8080, "", ""},
        {"http://user:p%40ss@proxy:8080", "proxy", 8080, "user", "p@ss"},
        {"http://[::1]:3128", "::1", 3128, "", ""},
        {"https://proxy:443", nullptr, 0, "", ""}, // TLS to the proxy is not spoken
        {"socks5://proxy:1080", nullptr, 0, "", ""},
        {"http://proxy:99999", nullptr, 0, "", ""},
        {"http://proxy:0", nullptr, 0, "", ""},
        {"http://proxy:abc", nullptr, 0, "", ""},
        {"http://", nullptr, 0, "", ""},
        {"http://pro xy:1", nullptr, 0, "", ""},
        {"http://proxy\r\nX: y", nullptr, 0, "", ""},
    };
    for (const auto& row : rows) {
        std::optional<TIdProxyConnectionInfo> proxy = ReadProxyAddress(row.text);
        if (!row.server) {
            EXPECT_FALSE(proxy) << row.text;
            continue;
        }
        ASSERT_TRUE(proxy) << row.text;
        EXPECT_EQ(proxy->ProxyServer, row.server) << row.text;
        EXPECT_EQ(proxy->ProxyPort, row.port) << row.text;
        EXPECT_EQ(proxy->ProxyUsername, row.user) << row.text;
        EXPECT_EQ(proxy->ProxyPassword, row.password) << row.text;
        EXPECT_EQ(proxy->BasicAuthentication, *row.user != '\0') << row.text;
    }
    EXPECT_FALSE(ReadProxyAddress("http://" + std::string(2048, 'a'))) << "longer than any proxy address";
    EXPECT_EQ(ProxyAddressForMessage("http://user:secret@proxy:3128/"), "http://proxy:3128/");
    EXPECT_EQ(ProxyAddressForMessage("proxy:3128"), "proxy:3128");
}

// The variables curl reads, and only those: HTTP_PROXY in capitals is left
// alone, as a web server's CGI programs get it from a request's header.
TEST(TProxyRules, TheEnvironmentNamesAProxyForEachSchemeAsCurlReadsIt)
{
    const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    auto withEnvironment = [&](std::vector<std::pair<const char*, const char*>> values) {
        for (const char* name : names)
            ::unsetenv(name);
        for (const auto& [name, value] : values)
            ::setenv(name, value, 1);
        TProxyRules rules = TProxyRules::FromEnvironment();
        for (const char* name : names)
            ::unsetenv(name);
        return rules;
    };
    TProxyRules rules = withEnvironment({{"HTTP_PROXY", "capitals:1"}, {"HTTPS_PROXY", "secure:2"}});
    EXPECT_EQ(rules.ProxyFor("http", "example.org"), "");
    EXPECT_EQ(rules.ProxyFor("https", "example.org"), "secure:2");

    rules = withEnvironment({{"http_proxy", "plain:1"}, {"ALL_PROXY", "every:3"}, {"NO_PROXY", "intranet"}});
    EXPECT_EQ(rules.ProxyFor("http", "example.org"), "plain:1");
    EXPECT_EQ(rules.ProxyFor("https", "example.org"), "every:3");
    EXPECT_EQ(rules.ProxyFor("https", "wiki.intranet"), "");

    rules = withEnvironment({{"all_proxy", "every:3"}, {"no_proxy", "*"}});
    EXPECT_EQ(rules.ProxyFor("http", "example.org"), "");
    EXPECT_EQ(withEnvironment({{"https_proxy", "secure:2"}, {"no_proxy", ".org"}}).ProxyFor("https", "example.org"),
              "");
}

// The client through tinyproxy, to nginx's plain port and to TLS ports with
// a certificate for 127.0.0.1 and localhost and one for another name.
class ThroughAProxy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const TestCertificates& certificates = TestCertificates::Instance();
        certificates.Trust();
        root_ = new ScratchFolder("proxy-site");
        std::ofstream(root_->File("page.html")) << "<html>the page</html>";
        nginx_ = new NginxServer(root_->path.string(), "location = /away { return 302 /page.html; }",
                                 {certificates.Good(), certificates.OtherName()});
    }
    static void TearDownTestSuite()
    {
        delete nginx_;
        delete root_;
    }

    // A client whose every request goes through proxy.
    static void Through(TIdHTTP& http, const ForwardProxy& proxy, const std::string& noProxy = {})
    {
        http.SetReadTimeout(6000);
        http.SetHandleRedirects(true);
        http.SetProxyRules({proxy.Address(), proxy.Address(), noProxy});
    }
    static std::string Plain(const std::string& path) { return nginx_->BaseUrl() + path; }
    static std::string Secure(const std::string& path, const std::string& host = "127.0.0.1", std::size_t tls = 0)
    {
        return "https://" + host + ":" + std::to_string(nginx_->TlsPort(tls)) + path;
    }

    static ScratchFolder* root_;
    static NginxServer* nginx_;
};

ScratchFolder* ThroughAProxy::root_ = nullptr;
NginxServer* ThroughAProxy::nginx_ = nullptr;

TEST_F(ThroughAProxy, PlainRequestsAskTheProxyForTheWholeAddressAndHttpsTunnels)
{
    ForwardProxy proxy;
    TIdHTTP http;
    Through(http, proxy);
    EXPECT_EQ(http.GetToString(Plain("/away")), "<html>the page</html>");
    EXPECT_EQ(http.GetToString(Secure("/page.html")), "<html>the page</html>");
    EXPECT_EQ(http.GetToString(Secure("/page.html?again")), "<html>the page</html>");

    const std::string tlsPort = std::to_string(nginx_->TlsPort());
    EXPECT_EQ(
        proxy.Requests(),
        (std::vector<std::string>{"GET " + Plain("/away") + " HTTP/1.1", "GET " + Plain("/page.html") + " HTTP/1.1",
                                  "CONNECT 127.0.0.1:" + tlsPort + " HTTP/1.1"}))
        << "the tunnel is kept for the second https request";
    ASSERT_EQ(nginx_->LogLinesFor("/page.html?again").size(), 1u);
}

// Through the tunnel the certificate is the server's, checked against the
// server's name, not against the proxy's.
TEST_F(ThroughAProxy, TheTunnelsFarEndIsVerifiedAsOnADirectConnection)
{
    ForwardProxy proxy;
    TIdHTTP http;
    Through(http, proxy);
    EXPECT_EQ(http.GetToString(Secure("/page.html", "localhost")), "<html>the page</html>");
    try {
        http.GetToString(Secure("/page.html", "localhost", 1));
        ADD_FAILURE() << "a certificate for another name was taken";
    } catch (const EIdTlsCertificateRefused& e) {
        EXPECT_STREQ(e.what(), "The certificate of localhost was made out for another name (hostname mismatch).");
    }
}

TEST_F(ThroughAProxy, AProxysCredentialsGoInTheBasicSchemeAndARefusalSaysWhy)
{
    ForwardProxy proxy("visitor", "s3cret");
    TIdHTTP http;
    http.SetReadTimeout(6000);
    http.SetProxyRules({"127.0.0.1:" + std::to_string(proxy.Port()), "127.0.0.1:" + std::to_string(proxy.Port()), ""});
    try {
        http.GetToString(Plain("/page.html"));
        ADD_FAILURE() << "the proxy let a stranger through";
    } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.StatusNumber(), 407);
    }
    try {
        http.GetToString(Secure("/page.html"));
        ADD_FAILURE() << "the proxy opened a tunnel for a stranger";
    } catch (const EIdProxyTunnelRefused& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The proxy 127.0.0.1:" + std::to_string(proxy.Port()) + " refused the connection to 127.0.0.1:" +
                      std::to_string(nginx_->TlsPort()) + " (407 Proxy Authentication Required)");
    }
    Through(http, proxy);
    EXPECT_EQ(http.GetToString(Plain("/page.html")), "<html>the page</html>");
    EXPECT_EQ(http.GetToString(Secure("/page.html")), "<html>the page</html>");
}

TEST_F(ThroughAProxy, HostsTheNoProxyListNamesAreReachedDirectly)
{
    ForwardProxy proxy;
    TIdHTTP http;
    Through(http, proxy, "localhost");
    EXPECT_EQ(http.GetToString(Plain("/page.html")), "<html>the page</html>");
    EXPECT_EQ(http.GetToString(Secure("/page.html", "localhost")), "<html>the page</html>");
    EXPECT_EQ(proxy.Requests(), std::vector<std::string>{"GET " + Plain("/page.html") + " HTTP/1.1"});

    TIdHTTP refused;
    refused.SetProxyRules({"socks5://user:secret@127.0.0.1:1", "", ""});
    try {
        refused.GetToString(Plain("/page.html"));
        ADD_FAILURE() << "a proxy the client cannot speak to was passed by";
    } catch (const EIdProxyAddressInvalid& e) {
        EXPECT_STREQ(e.what(), "The proxy socks5://127.0.0.1:1 cannot be used: only http:// proxies can");
    }
}

// A proxy that answers the tunnel request with more than its answer: what
// follows must never be read as the server's reply, which only TLS brings.
TEST(ThroughAScriptedProxy, BytesAfterTheTunnelsAnswerAreRefusedUnread)
{
    ScriptedPeer proxy;
    proxy.ReadUntil("\r\n\r\n")
        .Send("HTTP/1.1 200 Connection established\r\n\r\n"
              "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfake");
    proxy.Start();
    const std::string address = "127.0.0.1:" + std::to_string(proxy.Port());
    TIdHTTP http;
    http.SetReadTimeout(6000);
    http.SetProxyRules({"", address, ""});
    try {
        http.GetToString("https://video.example:8443/page.html");
        ADD_FAILURE() << "the proxy's own bytes were taken for the server's";
    } catch (const EIdProxyTunnelRefused& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The proxy " + address +
                      " refused the connection to video.example:8443 (it sent more than its answer)");
    }
    proxy.Wait();
    EXPECT_EQ(proxy.Received().rfind("CONNECT video.example:8443 HTTP/1.1\r\nHost: video.example:8443\r\n", 0), 0u)
        << proxy.Received();
}
