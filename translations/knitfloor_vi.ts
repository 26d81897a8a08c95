<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>board</name>
    <message>
        <source>Shift board</source>
        <translation>Bảng sản xuất theo ca</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Ca sáng</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Ca chiều</translation>
    </message>
    <message>
        <source>Evening</source>
        <translation>Ca đêm</translation>
    </message>
    <message>
        <source>Whole floor</source>
        <translation>Toàn xưởng</translation>
    </message>
    <message>
        <source>This shift</source>
        <translation>Ca này</translation>
    </message>
    <message>
        <source>Previous shift at this time</source>
        <translation>Ca trước cùng thời điểm</translation>
    </message>
    <message>
        <source>Previous shift</source>
        <translation>Ca trước</translation>
    </message>
    <message>
        <source>rolls</source>
        <translation>cuộn</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>%1 phút trước</translation>
    </message>
    <message>
        <source>No roll</source>
        <translation>Chưa có cuộn</translation>
    </message>
    <message>
        <source>No order</source>
        <translation>Không có đơn hàng</translation>
    </message>
    <message>
        <source>Kilograms per hour</source>
        <translation>Kg mỗi giờ</translation>
    </message>
    <message>
        <source>Production per worker</source>
        <translation>Sản lượng theo công nhân</translation>
    </message>
    <message>
        <source>Worker</source>
        <translation>Công nhân</translation>
    </message>
    <message>
        <source>No roll for over %1 min</source>
        <translation>Không có cuộn quá %1 phút</translation>
    </message>
    <message>
        <source>Short of the order</source>
        <translation>Chưa đủ đơn hàng</translation>
    </message>
    <message>
        <source>Order reached</source>
        <translation>Đã đủ đơn hàng</translation>
    </message>
    <message>
        <source>Over-produced</source>
        <translation>Sản xuất vượt</translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>Lúc %1</translation>
    </message>
    <message>
        <source>No data since %1</source>
        <translation>Không có dữ liệu từ %1</translation>
    </message>
    <message>
        <source>No data yet</source>
        <translation>Chưa có dữ liệu</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Server Error</source>
        <translation>Lỗi máy chủ</translation>
    </message>
    <message>
        <source>Server not connected, please contact the administrator     </source>
        <translation>Mất kết nối máy chủ, hãy báo quản lý     </translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Có</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Không</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Đồng ý</translation>
    </message>
</context>
<context>
    <name>production</name>
    <message>
        <source>Server Error</source>
        <translation>Lỗi máy chủ</translation>
    </message>
    <message>
        <source>Too many registered LOT NO, please contact the administrator     </source>
        <translation>Quá nhiều số lô đã đăng ký, hãy báo quản lý     </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>Schedule is not registered.     </source>
        <translation>Chưa có lịch sản xuất.     </translation>
    </message>
    <message>
        <source>You don&apos;t have permissions to close this order. </source>
        <translation>Bạn không có quyền kết thúc đơn hàng này. </translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Xác nhận</translation>
    </message>
    <message>
        <source>Do you want to quit working order?     </source>
        <translation>Kết thúc đơn hàng này?     </translation>
    </message>
    <message>
        <source>Can not complete.     </source>
        <translation>Không kết thúc được.     </translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Thông báo</translation>
    </message>
    <message>
        <source>OverProduction !</source>
        <translation>Sản xuất vượt đơn hàng!</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Lưu</translation>
    </message>
    <message>
        <source>SAVE</source>
        <translation>LƯU</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>HỦY</translation>
    </message>
    <message>
        <source>Enter the LOT NO.     </source>
        <translation>Hãy nhập số lô.     </translation>
    </message>
    <message>
        <source>Enter the weight.     </source>
        <translation>Hãy nhập trọng lượng.     </translation>
    </message>
    <message>
        <source>Could not be saved. Please try again.     </source>
        <translation>Chưa lưu được. Hãy thử lại.     </translation>
    </message>
    <message>
        <source>(TEXTURE NAME)</source>
        <translation>(TÊN VẢI)</translation>
    </message>
    <message>
        <source>(KNIT DATE)</source>
        <translation>(NGÀY DỆT)</translation>
    </message>
    <message>
        <source>(WORKER)</source>
        <translation>(CÔNG NHÂN)</translation>
    </message>
    <message>
        <source>(ROLL NO)</source>
        <translation>(MÃ CUỘN)</translation>
    </message>
    <message>
        <source>(ROLL COUNT)</source>
        <translation>(SỐ VÒNG QUAY)</translation>
    </message>
    <message>
        <source>(WEIGHT)</source>
        <translation>(TRỌNG LƯỢNG)</translation>
    </message>
    <message>
        <source>(INSPECT ROOM)</source>
        <translation>(PHÒNG KIỂM VẢI)</translation>
    </message>
    <message>
        <source>(Choose LOT NO)</source>
        <translation>(Chọn số lô)</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ĐÓNG</translation>
    </message>
    <message>
        <source>the weight %1 kg is far from this order&apos;s usual %2 kg: save anyway?</source>
        <translation>Trọng lượng %1 kg khác xa mức thường của đơn hàng này (%2 kg): vẫn lưu?</translation>
    </message>
    <message>
        <source>usual %1 kg</source>
        <translation>mức thường %1 kg</translation>
    </message>
    <message>
        <source>DELETE</source>
        <comment>clear: the keypad&apos;s key that empties the field</comment>
        <translation>NHẬP LẠI</translation>
    </message>
    <message>
        <source>The order chosen: %1 %2
Fabric: %3
Worker: %4
Remain: %5
Work on this order?</source>
        <translation>Đơn hàng đã chọn: %1 %2
Vải: %3
Công nhân: %4
Còn thiếu: %5
Làm đơn hàng này?</translation>
    </message>
    <message>
        <source>(LOT NO)</source>
        <translation>(SỐ LÔ)</translation>
    </message>
    <message>
        <source>(RPM)</source>
        <translation>(VÒNG/PHÚT)</translation>
    </message>
    <message>
        <source>ROOM %1</source>
        <translation>PHÒNG %1</translation>
    </message>
    <message>
        <source>The link to the server was lost while roll %1 was being saved. Whether it was stored is checked when the link is back.</source>
        <translation>Mất kết nối với máy chủ khi đang lưu cuộn vải %1. Khi có kết nối lại sẽ kiểm tra xem cuộn đã được lưu chưa.</translation>
    </message>
    <message>
        <source>The link to the server was lost while the change of %1 was being stored. Whether it was stored is checked when the link is back.</source>
        <translation>Mất kết nối với máy chủ khi đang lưu thay đổi của %1. Khi có kết nối lại sẽ kiểm tra xem thay đổi đã được lưu chưa.</translation>
    </message>
    <message>
        <source>Roll %1 was stored after all. Its label can be printed now.</source>
        <translation>Cuộn vải %1 thực ra đã được lưu. Bây giờ có thể in nhãn của cuộn.</translation>
    </message>
    <message>
        <source>Roll %1 was not stored. Please register it again.</source>
        <translation>Cuộn vải %1 chưa được lưu. Hãy đăng ký lại cuộn này.</translation>
    </message>
    <message>
        <source>The change of %1 was stored after all.</source>
        <translation>Thay đổi của %1 thực ra đã được lưu.</translation>
    </message>
    <message>
        <source>The change of %1 was not stored. Please make it again.</source>
        <translation>Thay đổi của %1 chưa được lưu. Hãy thực hiện lại.</translation>
    </message>
    <message>
        <source>Saving the roll...</source>
        <translation>Đang lưu cuộn vải...</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The label of roll %1 was not printed.</source>
        <translation>Nhãn của cuộn %1 chưa được in.</translation>
    </message>
    <message>
        <source>Print it again with 바코드 재출력.</source>
        <translation>Hãy in lại bằng nút 바코드 재출력 (IN LẠI NHÃN).</translation>
    </message>
    <message>
        <source>Printing label</source>
        <translation>Đang in nhãn</translation>
    </message>
    <message>
        <source>PRINT</source>
        <translation>IN LẠI</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>HỦY</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <translation>SỬA</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>XÓA</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Sửa</translation>
    </message>
    <message>
        <source>Do you want to update? You can not recover updated data.     </source>
        <translation>Sửa dữ liệu đã chọn? Dữ liệu đã sửa không khôi phục được.     </translation>
    </message>
    <message>
        <source>Update complete </source>
        <translation>Đã sửa xong </translation>
    </message>
    <message>
        <source>Update error.     </source>
        <translation>Lỗi khi sửa.     </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>Do you want to delete? You can not recover deleted data.     </source>
        <translation>Xóa dữ liệu đã chọn? Dữ liệu đã xóa không khôi phục được.     </translation>
    </message>
    <message>
        <source>Delete complete.     </source>
        <translation>Đã xóa xong.     </translation>
    </message>
    <message>
        <source>Delete error.    </source>
        <translation>Lỗi khi xóa.    </translation>
    </message>
    <message>
        <source>Print</source>
        <translation>In</translation>
    </message>
    <message>
        <source>Can not find the printer.     </source>
        <translation>Không tìm thấy máy in.     </translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>CÂN ĐÃ KẾT NỐI</translation>
    </message>
    <message>
        <source>NOT CONNECTED</source>
        <translation>MẤT KẾT NỐI CÂN</translation>
    </message>
    <message>
        <source>(Roll No)</source>
        <translation>(Mã cuộn)</translation>
    </message>
    <message>
        <source>(Combo)</source>
        <translation>(Màu)</translation>
    </message>
    <message>
        <source>(Worker)</source>
        <translation>(Công nhân)</translation>
    </message>
    <message>
        <source>(Weight    (Kg))</source>
        <translation>(Trọng lượng)</translation>
    </message>
    <message>
        <source>Server Error</source>
        <translation>Lỗi máy chủ</translation>
    </message>
    <message>
        <source>Too many registered workers, please contact the administrator     </source>
        <translation>Quá nhiều công nhân đã đăng ký, hãy báo quản lý     </translation>
    </message>
    <message>
        <source>(Total)</source>
        <translation>(Tổng)</translation>
    </message>
    <message>
        <source>(Roll)</source>
        <translation>(Cuộn)</translation>
    </message>
    <message>
        <source>ORDERS</source>
        <translation>ĐƠN HÀNG</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ĐÓNG</translation>
    </message>
    <message>
        <source>Lot: </source>
        <translation>Lô: </translation>
    </message>
    <message>
        <source>Knit date %1, machine %2, weight %3 kg.
Print its label again?</source>
        <translation>Ngày dệt %1, máy %2, trọng lượng %3 kg.
In lại nhãn của cuộn này?</translation>
    </message>
    <message>
        <source>Reprint label</source>
        <translation>In lại nhãn</translation>
    </message>
    <message>
        <source>Enter the roll number!</source>
        <translation>Hãy nhập mã cuộn!</translation>
    </message>
    <message>
        <source>No roll has this number!</source>
        <translation>Không có cuộn nào mang mã này!</translation>
    </message>
    <message>
        <source>No printer is installed. Install one and try again.</source>
        <translation>Chưa cài máy in. Hãy cài máy in rồi thử lại.</translation>
    </message>
    <message>
        <source>(RPM)</source>
        <comment>rpm short: a narrow column</comment>
        <translation>(v/p)</translation>
    </message>
    <message>
        <source>(COUNT)</source>
        <translation>(Số vòng)</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>The program is already running.     </source>
        <translation>Chương trình đang chạy rồi.     </translation>
    </message>
    <message>
        <source>The program could not start and will end.</source>
        <translation>Chương trình không khởi động được và sẽ đóng.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Lỗi</translation>
    </message>
    <message>
        <source>The program could not be prepared and ends.
Start it again once it has ended.</source>
        <translation>Chương trình không chuẩn bị được và sẽ đóng.
Hãy mở lại sau khi chương trình đã đóng.</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message>
        <source>The change journal cannot be written. Production goes on.</source>
        <translation>Không ghi được nhật ký thay đổi. Sản xuất vẫn tiếp tục.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>Schedule is not registered.     </source>
        <translation>Chưa có lịch sản xuất.     </translation>
    </message>
    <message>
        <source>These rolls have no label yet. Print their labels now?</source>
        <translation>Các cuộn vải này chưa có nhãn. In nhãn ngay bây giờ?</translation>
    </message>
    <message>
        <source>(No: asked again later)</source>
        <translation>(Không: sẽ hỏi lại lần sau)</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>và %1 cuộn khác</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Nhãn</translation>
    </message>
    <message>
        <source>PREVIOUS SHIFT</source>
        <translation>CA TRƯỚC</translation>
    </message>
    <message>
        <source>THIS SHIFT</source>
        <translation>CA NÀY</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>TRANG CHÍNH</translation>
    </message>
    <message>
        <source>ORDER</source>
        <translation>ĐƠN HÀNG</translation>
    </message>
    <message>
        <source>KNIT</source>
        <translation>ĐÃ DỆT</translation>
    </message>
    <message>
        <source>REMAIN</source>
        <translation>CÒN THIẾU</translation>
    </message>
    <message>
        <source>SECTION %1</source>
        <translation>XƯỞNG %1</translation>
    </message>
    <message>
        <source>PRODUCTION TERMINAL</source>
        <translation>TRẠM SẢN XUẤT</translation>
    </message>
    <message>
        <source>Please enter password.</source>
        <translation>Hãy nhập mật khẩu.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ĐỒNG Ý</translation>
    </message>
    <message>
        <source>LOT NO</source>
        <translation>SỐ LÔ</translation>
    </message>
    <message>
        <source>(Day)</source>
        <extracomment>the shift from 06:00 to 14:00</extracomment>
        <translation>(Ca sáng)</translation>
    </message>
    <message>
        <source>(Night)</source>
        <extracomment>the shift from 14:00 to 22:00</extracomment>
        <translation>(Ca chiều)</translation>
    </message>
    <message>
        <source>(Evening)</source>
        <extracomment>the shift from 22:00 to 06:00</extracomment>
        <translation>(Ca đêm)</translation>
    </message>
    <message>
        <source>END</source>
        <translation>KẾT THÚC</translation>
    </message>
    <message>
        <source>REPRINT LABEL</source>
        <translation>IN LẠI NHÃN</translation>
    </message>
    <message>
        <source>(ROLL NO)</source>
        <translation>(MÃ CUỘN)</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>HỦY</translation>
    </message>
</context>
</TS>
