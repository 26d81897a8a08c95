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
        <translation>Ca ngày</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Ca tối</translation>
    </message>
    <message>
        <source>Evening</source>
        <translation>Ca đêm</translation>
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
        <source>DELETE</source>
        <translation>XÓA</translation>
    </message>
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
        <translation>Câu hỏi</translation>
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
        <translation>Sản xuất vượt đơn hàng !</translation>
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
        <translation>(SỐ CUỘN)</translation>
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
        <translation>Cân nặng %1 kg khác xa mức thường của đơn hàng này (%2 kg): vẫn lưu?</translation>
    </message>
    <message>
        <source>usual %1 kg</source>
        <translation>thường %1 kg</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The label of roll %1 was not printed.</source>
        <translation>Nhãn của cuộn vải %1 chưa được in.</translation>
    </message>
    <message>
        <source>Print it again with 바코드 재출력.</source>
        <translation>Hãy in lại bằng nút 바코드 재출력.</translation>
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
        <translation>ĐÃ KẾT NỐI</translation>
    </message>
    <message>
        <source>NOT CONNECTED</source>
        <translation>CHƯA KẾT NỐI</translation>
    </message>
    <message>
        <source>(Roll No)</source>
        <translation>(Số cuộn)</translation>
    </message>
    <message>
        <source>(Combo)</source>
        <translation>(Màu)</translation>
    </message>
    <message>
        <source>(Worker)</source>
        <translation>(Thợ)</translation>
    </message>
    <message>
        <source>(Weight    (Kg))</source>
        <translation>(Cân nặng)</translation>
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
        <translation>LỆNH</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ĐÓNG</translation>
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
</context>
</TS>
