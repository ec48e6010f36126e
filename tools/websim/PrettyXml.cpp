/*
 * Parses an XML document into a small tree and writes it out again with new indentation.
 * prettyPrinted builds the tree with a stack of open elements, then gives each top-level node to
 * writeNode, which calls writeElement for elements; the two recurse through the children. A tree
 * is needed because an element's layout depends on all its children. Once laidOut is passed down
 * as false, it stays false for everything below, so no blanks are added or dropped there. Input
 * that cannot be laid out is returned as it came.
 */
#include "PrettyXml.h"

#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace websim {
namespace {

// Also bounds the recursion of writeElement and writeNode.
constexpr int kMaxDepth = 64;

struct Node {
    enum Kind { Element, Text, CData, Comment, Instruction } kind = Element;
    QString name; // element name, or the instruction's target
    QXmlStreamAttributes attributes;
    QString text; // text, CDATA, comment, or the instruction's data
    std::vector<std::unique_ptr<Node>> children;
};

QString escaped(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        // Escaped so that a text cannot hold the sequence "]]>", which XML forbids there.
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        // In an attribute these would be read as blanks; in a text a
        // carriage return would be read as a line feed.
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// A text of XML white space alone: layout, which a pretty-printer replaces.
bool isBlankText(const Node &n)
{
    // A CDATA section is not blank even when it holds only spaces: it is kept, and its element
    // counts as one with text.
    if (n.kind != Node::Text)
        return false;
    for (const QChar c : n.text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

void writeNode(QString &out, const Node &n, int depth, bool laidOut);

void writeStartTag(QString &out, const Node &n)
{
    out += QLatin1Char('<') + n.name;
    for (const QXmlStreamAttribute &a : n.attributes)
        out += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1String("=\"")
            + escaped(a.value().toString(), true) + QLatin1Char('"');
    out += QLatin1Char('>');
}

void writeElement(QString &out, const Node &n, int depth, bool laidOut)
{
    // The caller has already placed the start tag. At depth 1, a text goes on its own line after
    // four blanks (inner) and the closing tag after two (indent).
    const QString indent = QLatin1Char('\n') + QString(2 * depth, QLatin1Char(' '));
    const QString inner = QLatin1Char('\n') + QString(2 * (depth + 1), QLatin1Char(' '));
    writeStartTag(out, n);
    bool hasElement = false;
    bool hasText = false;
    for (const auto &c : n.children) {
        hasElement = hasElement || c->kind == Node::Element;
        hasText = hasText || ((c->kind == Node::Text && !isBlankText(*c)) || c->kind == Node::CData);
    }
    if (!laidOut || (hasElement && hasText)) {
        // Mixed content (or inside it): exactly as it was.
        for (const auto &c : n.children)
            writeNode(out, *c, depth + 1, false);
    } else if (hasElement) {
        for (const auto &c : n.children) {
            if (isBlankText(*c))
                continue;
            out += inner;
            writeNode(out, *c, depth + 1, true);
        }
        out += indent;
    } else {
        // The text (with any comment inside it) on one line of its own.
        bool any = false;
        for (const auto &c : n.children) {
            // Blanks are dropped only where there is no real text; between a word and a comment
            // they belong to the content. If nothing is written here, indent alone moves the
            // closing tag to the next line.
            if (isBlankText(*c) && !hasText)
                continue;
            if (!any)
                out += inner;
            any = true;
            writeNode(out, *c, depth + 1, false);
        }
        out += indent;
    }
    out += QLatin1String("</") + n.name + QLatin1Char('>');
}

void writeNode(QString &out, const Node &n, int depth, bool laidOut)
{
    switch (n.kind) {
    case Node::Element: writeElement(out, n, depth, laidOut); break;
    case Node::Text: out += escaped(n.text, false); break;
    // Written raw, since an escape inside a CDATA section would be read literally.
    case Node::CData: out += QLatin1String("<![CDATA[") + n.text + QLatin1String("]]>"); break;
    case Node::Comment: out += QLatin1String("<!--") + n.text + QLatin1String("-->"); break;
    case Node::Instruction:
        out += QLatin1String("<?") + n.name
            + (n.text.isEmpty() ? QString() : QLatin1Char(' ') + n.text) + QLatin1String("?>");
        break;
    }
}

} // namespace

QByteArray prettyPrinted(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // With this off, names keep their prefixes and namespace declarations arrive as ordinary
    // attributes, so both can be written back.
    reader.setNamespaceProcessing(false);
    Node document;
    // The document comes first and the innermost open element last. Children are held by
    // unique_ptr, so these pointers stay valid when a children vector grows.
    std::vector<Node *> open{&document};
    bool declared = false;
    auto add = [&open](Node::Kind kind) {
        open.back()->children.push_back(std::make_unique<Node>());
        Node *n = open.back()->children.back().get();
        n->kind = kind;
        return n;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            declared = !reader.documentVersion().isEmpty();
            break;
        case QXmlStreamReader::StartElement: {
            // The document takes one place: with 64 elements open the size is 65, and a further
            // level is refused.
            if (int(open.size()) > kMaxDepth)
                return xml;
            Node *n = add(Node::Element);
            n->name = reader.qualifiedName().toString();
            n->attributes = reader.attributes();
            open.push_back(n);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Outside the root element only white space can stand, and the last loop sets its own
            // line breaks there.
            if (open.size() > 1)
                add(reader.isCDATA() ? Node::CData : Node::Text)->text = reader.text().toString();
            break;
        case QXmlStreamReader::Comment:
            add(Node::Comment)->text = reader.text().toString();
            break;
        case QXmlStreamReader::ProcessingInstruction: {
            Node *n = add(Node::Instruction);
            n->name = reader.processingInstructionTarget().toString();
            n->text = reader.processingInstructionData().toString();
            break;
        }
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return xml;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so a document that breaks off ends the loop and is
    // caught here, before anything is written.
    if (reader.hasError())
        return xml;
    QString out;
    if (declared)
        out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    for (const auto &c : document.children) {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        writeNode(out, *c, 0, true);
    }
    return out.toUtf8() + '\n';
}

} // namespace websim
